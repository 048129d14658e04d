#include "ipp/IppServer.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ServiceMessage.h"
#include "ipp/IppExchange.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::printsvc::ipp {

namespace {

// Plain characters, so that a request made while the process ends (the events let go by a
// static's destructor) finds it still there.
thread_local char lastMessage[kServiceMessageBytes + 1];

void SetLastMessage(const std::string& text) {
  std::snprintf(lastMessage, sizeof lastMessage, "%s", text.c_str());
}

const std::vector<std::string>& NoTexts() {
  static const std::vector<std::string> none;
  return none;
}

// An exchange that waits longer than the limit is given up (the callback's 0).
int GiveUp(http_t*, void*) { return 0; }

// No password is ever asked for or passed on: a server that wants one gets none, and
// libcups' own ways of proving who the user is (local certificates, Kerberos) are all
// that is tried. (Its default would prompt on the terminal, which blocks a window tool.)
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// The IPP status libcups gives a request that got no IPP answer.
int IppStatusOfHttp(int status) {
  switch (status) {
    case HTTP_STATUS_UNAUTHORIZED:
      return IPP_STATUS_ERROR_NOT_AUTHENTICATED;
    case HTTP_STATUS_FORBIDDEN:
      return IPP_STATUS_ERROR_FORBIDDEN;
    case HTTP_STATUS_NOT_FOUND:
      return IPP_STATUS_ERROR_NOT_FOUND;
    case HTTP_STATUS_BAD_REQUEST:
    case HTTP_STATUS_REQUEST_TOO_LARGE:
      return IPP_STATUS_ERROR_BAD_REQUEST;
    default:
      return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  }
}

bool IsObjectGroup(ipp_tag_t tag) {
  return tag == IPP_TAG_PRINTER || tag == IPP_TAG_JOB || tag == IPP_TAG_SUBSCRIPTION ||
         tag == IPP_TAG_EVENT_NOTIFICATION;
}

void ReadObjects(ipp_t* response, std::vector<IppObject>* out) {
  IppObject* current = nullptr;
  ipp_tag_t group = IPP_TAG_ZERO;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
       a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    const ipp_tag_t tag = ippGetGroupTag(a);
    if (name == nullptr || tag != group) {
      current = nullptr;  // a separator, or a group of its own
      group = tag;
      if (name == nullptr) continue;
    }
    if (!IsObjectGroup(tag)) continue;
    if (current == nullptr) current = &out->emplace_back();
    const int count = ippGetCount(a);
    switch (ippGetValueTag(a)) {
      case IPP_TAG_INTEGER:
      case IPP_TAG_ENUM:
      case IPP_TAG_BOOLEAN:
        for (int i = 0; i < count; ++i) {
          current->numbers[name].push_back(ippGetValueTag(a) == IPP_TAG_BOOLEAN
                                               ? ippGetBoolean(a, i)
                                               : ippGetInteger(a, i));
        }
        break;
      default:
        for (int i = 0; i < count; ++i) {
          const char* s = ippGetString(a, i, nullptr);
          current->texts[name].push_back(s != nullptr ? s : "");
        }
        break;
    }
  }
}

}  // namespace

std::string IppObject::Text(const std::string& name) const {
  auto it = texts.find(name);
  return it == texts.end() || it->second.empty() ? std::string() : it->second.front();
}

int IppObject::Number(const std::string& name, int otherwise) const {
  auto it = numbers.find(name);
  return it == numbers.end() || it->second.empty() ? otherwise : it->second.front();
}

const std::vector<std::string>& IppObject::Texts(const std::string& name) const {
  auto it = texts.find(name);
  return it == texts.end() ? NoTexts() : it->second;
}

IppServer::IppServer(std::string host, int port, int timeoutMs)
    : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs) {}

IppServer::~IppServer() { Drop(); }

std::unique_ptr<IppServer> IppServer::FromUri(const std::string& uri, int timeoutMs) {
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user,
                      host, sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
    return nullptr;
  }
  if (std::strcmp(scheme, "ipp") != 0 || host[0] == '\0') return nullptr;
  return std::make_unique<IppServer>(host, port > 0 ? port : 631, timeoutMs);
}

std::string IppServer::PrinterUri(const std::string& queue) const {
  char uri[1024];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, host_.c_str(), port_,
                   "/printers/%s", queue.c_str());
  return uri;
}

std::string IppServer::ServerUri() const {
  char uri[1024];
  httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, host_.c_str(), port_, "/");
  return uri;
}

std::string IppServer::User() { return cupsUser(); }

std::string IppServer::LastMessage() { return lastMessage; }

// What went wrong when no answer came: libcups' text for a transport failure is often only
// errno's ("Success" after a timeout), so the words are made here.
std::string IppServer::TransportFailureText(int error) const {
  const std::string server = "The print server " + host_ + ":" + std::to_string(port_);
  if (error == ETIMEDOUT || error == EAGAIN) {
    return server + " did not answer within " + std::to_string(timeoutMs_) + " ms.";
  }
  if (error == 0) return server + " closed the connection.";
  return server + " cannot be reached: " + std::strerror(error) + ".";
}

http_t* IppServer::Connection() {
  if (http_ != nullptr) return http_;
  http_ = httpConnect2(host_.c_str(), port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                       timeoutMs_, nullptr);
  if (http_ != nullptr) httpSetTimeout(http_, timeoutMs_ / 1000.0, GiveUp, nullptr);
  return http_;
}

void IppServer::Drop() {
  if (http_ != nullptr) httpClose(http_);
  http_ = nullptr;
}

uint32_t IppServer::Send(ipp_t* request, const std::string& resource, IppAnswer* answer,
                         int documentFd) {
  std::lock_guard lock(mutex_);
  answer->objects.clear();
  cupsSetPasswordCB2(NoPassword, nullptr);  // libcups keeps it per thread
  http_t* http = Connection();
  if (http == nullptr) {
    ippDelete(request);
    SetLastMessage("The print server " + host_ + ":" + std::to_string(port_) + " does not answer.");
    NoteServiceMessage(lastMessage);
    answer->status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    return kCvDPErrNoConnection;
  }
  if (documentFd >= 0 && ::lseek(documentFd, 0, SEEK_SET) != 0) {
    ippDelete(request);
    SetLastMessage("The document could not be read again.");
    NoteServiceMessage(lastMessage);
    answer->status = IPP_STATUS_ERROR_DOCUMENT_ACCESS;
    return ErrorWordOfIppStatus(answer->status);
  }
  int httpCode = HTTP_STATUS_ERROR;
  ipp_t* response = nullptr;
  if (documentFd >= 0) {
    // A document's bytes follow its request: libcups' own exchange sends them from the file
    // (the answer to it is short).
    response = cupsDoIORequest(http, request, resource.c_str(), documentFd, -1);
    if (response == nullptr) httpCode = httpGetStatus(http);
  } else {
    response = Exchange(http, request, resource, &httpCode);  // frees the request
  }
  if (response == nullptr) {
    // No answer: the server refused the request as such, went away, or stopped answering
    // within the limit.
    answer->status = IppStatusOfHttp(httpCode);
    SetLastMessage(httpCode == HTTP_STATUS_ERROR
                       ? TransportFailureText(httpError(http))
                       : std::string(httpStatus(static_cast<http_status_t>(httpCode))));
    NoteServiceMessage(lastMessage);
    Drop();
    const uint32_t word = ErrorWordOfIppStatus(answer->status);
    return word != 0 ? word : kCvDPErrNoConnection;
  }
  answer->status = ippGetStatusCode(response);
  // The server's own words, or the status's name when it sent none.
  const char* text = ippGetString(ippFindAttribute(response, "status-message", IPP_TAG_TEXT), 0, nullptr);
  SetLastMessage(ShownServiceText(text != nullptr ? text : answer->status >= 0x0100 ? ippErrorString(static_cast<ipp_status_t>(answer->status)) : ""));
  ReadObjects(response, &answer->objects);
  ippDelete(response);
  const uint32_t word = ErrorWordOfIppStatus(answer->status);
  if (word != 0) NoteServiceMessage(lastMessage);
  return word;
}

uint32_t ErrorWordOfIppStatus(int status) {
  if (status < 0x0100) return 0;  // successful-ok and its variants
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
      return kCvDPErrBadReference;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return kCvDPErrNoRights;
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
      return kCvDPErrJobState;
    case IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED:
      return kCvDPErrNotSupported;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return kCvDPErrJobState;
    default:
      break;
  }
  if (status >= 0x0400 && status < 0x0500) return kCvDPErrBadArgument;
  return kCvDPErrNoConnection;  // the server's own failures and every transport failure
}

}  // namespace vesk::printsvc::ipp
