#include "ipp/IppExchange.h"

#include <cups/cups.h>

namespace vesk::printsvc::ipp {

namespace {

// ippReadIO wants every byte it asks for. The connection's buffer is filled a whole read
// at a time (httpPeek) whenever it runs empty, and the values are taken from it.
ssize_t ReadBuffered(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto* http = static_cast<http_t*>(context);
  size_t done = 0;
  while (done < bytes) {
    if (httpGetReady(http) == 0) {
      char first;
      if (httpPeek(http, &first, 1) <= 0) break;
    }
    const ssize_t n = httpRead2(http, reinterpret_cast<char*>(buffer) + done, bytes - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done > 0 ? static_cast<ssize_t>(done) : -1;
}

ipp_t* ReadAnswer(http_t* http) {
  ipp_t* response = ippNew();
  ipp_state_t state;
  while ((state = ippReadIO(http, ReadBuffered, 1, nullptr, response)) != IPP_STATE_DATA) {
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
