/*
 * Submits jobs to an IPP server and types each document by its leading bytes. SubmitToServer
 * builds its requests with the small helpers, hands each one to IppServer::Send and reads the new
 * job's id through JobIdOf. A single document travels in the request that makes the job; several
 * follow one by one under the id, and a failure among them cancels the job. Results are error
 * words, 0 for success.
 */
#include "ipp/IppSubmit.h"

#include <cups/cups.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "ServiceMessage.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::printsvc::ipp {

namespace {

// Long enough to tell text from binary data by more than its first line.
constexpr size_t kHeadBytes = 4096;
// name(MAX) of IPP: job-name and document-name hold at most 255 octets.
constexpr size_t kNameOctets = 255;

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Whether `head` reads as UTF-8 text: no NUL, no control characters but tab, line ends,
// form feed and backspace, and every sequence well formed (one cut by the end of `head`
// counts as whole).
bool IsText(std::string_view head) {
  // The byte order mark goes first, so a file holding nothing else ends up empty and does not
  // count as text.
  if (StartsWith(head, "\xEF\xBB\xBF")) head.remove_prefix(3);
  size_t i = 0;
  while (i < head.size()) {
    const auto c = static_cast<unsigned char>(head[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\b') || c == 0x7F) {
        return false;
      }
      ++i;
      continue;
    }
    // C0 and C1 could only start overlong forms and 80 to BF are continuation bytes out of place,
    // so they get 0. F5 and above come out as 3, which is why the next line tests the upper bound
    // again.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (length == 0 || c > 0xF4) return false;
    for (size_t k = 1; k < length; ++k) {
      if (i + k >= head.size()) return true;  // cut by the end of what was read
      if ((static_cast<unsigned char>(head[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return !head.empty();
}

// `text` cut to `octets` bytes without splitting a character.
std::string Cut(const std::string& text, size_t octets) {
  if (text.size() <= octets) return text;
  // text[cut] is the first byte left out. With 255 octets and a two-byte character at 254 and 255,
  // text[255] is a continuation byte, so the cut moves back to 254 and the whole character goes.
  size_t cut = octets;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// ippNewRequest has already put the charset and language first, as IPP demands, so the target URI
// comes right after them. libcups copies the strings, so temporaries will do.
ipp_t* NewRequest(ipp_op_t op, const std::string& printerUri) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               IppServer::User().c_str());
  return request;
}

void AddJobAttributes(ipp_t* request, const IppNewJob& job) {
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
               Cut(job.name, kNameOctets).c_str());
}

// These belong to the job group, which follows the operation group, so call this after the
// operation attributes are in. A value out of range, such as priority 0 or 101, is left out of the
// request.
void AddJobTemplate(ipp_t* request, const IppNewJob& job) {
  if (job.copies > 0) ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", job.copies);
  if (job.priority >= 1 && job.priority <= 100) {
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-priority", job.priority);
  }
}

void AddDocumentAttributes(ipp_t* request, const IppNewDocument& document) {
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
               Cut(document.name, kNameOctets).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               DocumentFormatOfFile(document.fd).c_str());
}

// Takes the first object with a positive job-id, and writes *id only then. An answer without one
// is an error even though the server reported success.
uint32_t JobIdOf(const IppAnswer& answer, uint32_t* id) {
  for (const IppObject& o : answer.objects) {
    if (int n = o.Number("job-id"); n > 0) {
      *id = static_cast<uint32_t>(n);
      return 0;
    }
  }
  NoteServiceMessage("The print server did not say which job it made.");
  return kCvDPErrNoConnection;
}

}  // namespace

std::string DocumentFormatOf(std::string_view head) {
  struct Magic {
    std::string_view start;
    const char* format;
  };
  // The TIFF marks hold a NUL and need an explicit length: measured as C strings they would shrink
  // to "II*" and "MM". No entry is a prefix of another, so their order does not matter.
  static constexpr std::array<Magic, 12> kMagic = {{
      {"%PDF-", "application/pdf"},
      {"%!", "application/postscript"},
      {"\x04%!", "application/postscript"},            // led by an end-of-job mark
      {"\xC5\xD0\xD3\xC6", "application/postscript"},  // encapsulated, with a preview
      {"\x89PNG\r\n\x1A\n", "image/png"},
      {"\xFF\xD8\xFF", "image/jpeg"},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {std::string_view("II*\0", 4), "image/tiff"},
      {std::string_view("MM\0*", 4), "image/tiff"},
      {"RaS2", "image/pwg-raster"},
      {"UNIRAST", "image/urf"},
  }};
  // The marks come before the text test, since PostScript and the start of a PDF can read as plain
  // text too.
  for (const Magic& m : kMagic) {
    if (StartsWith(head, m.start)) return m.format;
  }
  return IsText(head) ? "text/plain" : "application/octet-stream";
}

std::string DocumentFormatOfFile(int fd) {
  std::string head(kHeadBytes, '\0');
  ssize_t n = -1;
  do {
    n = ::pread(fd, head.data(), head.size(), 0);
  } while (n < 0 && errno == EINTR);
  // A failed read leaves an empty head, which is typed "application/octet-stream".
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return DocumentFormatOf(head);
}

uint32_t SubmitToServer(IppServer& server, const std::string& printer, const IppNewJob& job,
                        uint32_t* id) {
  if (job.documents.empty()) return kCvDPErrJobState;
  const std::string uri = server.PrinterUri(printer);
  const std::string resource = "/printers/" + printer;
  IppAnswer answer;
  if (job.documents.size() == 1) {
    ipp_t* request = NewRequest(IPP_OP_PRINT_JOB, uri);
    AddJobAttributes(request, job);
    AddDocumentAttributes(request, job.documents.front());
    AddJobTemplate(request, job);
    // Send takes the request over, so nothing is freed here on either path.
    if (uint32_t word = server.Send(request, resource, &answer, job.documents.front().fd)) return word;
    return JobIdOf(answer, id);
  }
  ipp_t* create = NewRequest(IPP_OP_CREATE_JOB, uri);
  AddJobAttributes(create, job);
  AddJobTemplate(create, job);
  if (uint32_t word = server.Send(create, resource, &answer)) return word;
  // Kept apart from *id until every document is in, so a failure leaves the caller's value
  // untouched.
  uint32_t made = 0;
  if (uint32_t word = JobIdOf(answer, &made)) return word;
  for (size_t i = 0; i < job.documents.size(); ++i) {
    ipp_t* send = NewRequest(IPP_OP_SEND_DOCUMENT, uri);
    ippAddInteger(send, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", static_cast<int>(made));
    AddDocumentAttributes(send, job.documents[i]);
    // Tells the server that the job is complete: with three documents the values are false, false,
    // true.
    ippAddBoolean(send, IPP_TAG_OPERATION, "last-document", i + 1 == job.documents.size());
    if (uint32_t word = server.Send(send, resource, &answer, job.documents[i].fd)) {
      // The refusal's words are the ones to show, whatever the cancel is told.
      const std::string said = TakeServiceMessage();
      ipp_t* cancel = NewRequest(IPP_OP_CANCEL_JOB, uri);
      ippAddInteger(cancel, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", static_cast<int>(made));
      IppAnswer ignored;
      // The cancel's result is dropped; the caller gets the word of the document that failed.
      server.Send(cancel, resource, &ignored);
      NoteServiceMessage(said);
      return word;
    }
  }
  *id = made;
  return 0;
}

}  // namespace vesk::printsvc::ipp
