#include "ipp/IppExchange.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vesk::printsvc::ipp {

namespace {

// ippReadIO asks for a few bytes at a time and wants every one of them. Handing each ask to
// the connection would move the rest of its buffer down every time, so the answer is taken
// from the connection a whole buffer at a time and the asks are served from here.
struct AnswerReader {
  http_t* http;
  size_t at = 0;
  size_t end = 0;
  char data[32768];
};

ssize_t ReadBuffered(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto* reader = static_cast<AnswerReader*>(context);
  size_t done = 0;
  while (done < bytes) {
    if (reader->at == reader->end) {
      // Waits, within the connection's time limit, for the next part of the answer.
      if (httpGetReady(reader->http) == 0) {
        char first;
        if (httpPeek(reader->http, &first, 1) <= 0) break;
      }
      const ssize_t n = httpRead2(reader->http, reader->data, sizeof reader->data);
      if (n <= 0) break;
      reader->at = 0;
      reader->end = static_cast<size_t>(n);
    }
    const size_t take = std::min(bytes - done, reader->end - reader->at);
    std::memcpy(buffer + done, reader->data + reader->at, take);
    reader->at += take;
    done += take;
  }
  return done > 0 ? static_cast<ssize_t>(done) : -1;
}

ipp_t* ReadAnswer(http_t* http) {
  auto reader = std::make_unique<AnswerReader>();
  reader->http = http;
  ipp_t* response = ippNew();
  ipp_state_t state;
  while ((state = ippReadIO(reader.get(), ReadBuffered, 1, nullptr, response)) != IPP_STATE_DATA) {
    if (state == IPP_STATE_ERROR) {
      ippDelete(response);
      return nullptr;
    }
  }
  return response;
}

}  // namespace

ipp_t* Exchange(http_t* http, ipp_t* request, const std::string& resource, int* httpStatus) {
  ipp_t* response = nullptr;
  http_status_t status = HTTP_STATUS_ERROR;
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = cupsSendRequest(http, request, resource.c_str(), ippLength(request));
    const http_state_t sent = httpGetState(http);
    if ((status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK) &&
        (sent == HTTP_STATE_POST_RECV || sent == HTTP_STATE_POST_SEND)) {
      do {
        status = httpUpdate(http);
      } while (status == HTTP_STATUS_CONTINUE);
    }
    if (status == HTTP_STATUS_OK) {
      response = ReadAnswer(http);
      if (response == nullptr) status = HTTP_STATUS_ERROR;
      break;
    }
    // libcups' own ways of proving who the user is, read from the refusal's fields.
    const bool again = status == HTTP_STATUS_UNAUTHORIZED &&
                       cupsDoAuthentication(http, "POST", resource.c_str()) == 0;
    if (status != HTTP_STATUS_ERROR) httpFlush(http);
    if (!again) break;
  }
  // What is left of the answer's body (the closing chunk) goes, so the next request starts
  // on a clean connection.
  if (response != nullptr && httpGetState(http) != HTTP_STATE_WAITING) httpFlush(http);
  ippDelete(request);
  *httpStatus = status;
  return response;
}

}  // namespace vesk::printsvc::ipp
