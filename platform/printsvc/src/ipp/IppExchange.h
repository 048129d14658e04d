// One IPP request and its answer on a libcups connection, as cupsDoRequest makes it, but
// with the answer read through the connection's own buffer: libcups reads an answer value
// by value straight from the socket, a system call or two for every few bytes, which for a
// listing of a thousand jobs costs more than the server takes to send it.
#pragma once

#include <string>

typedef struct _ipp_s ipp_t;
typedef struct _http_s http_t;

namespace vesk::printsvc::ipp {

// Sends `request` (taken over) to `resource` and reads the answer; retries once after
// libcups' own authentication (never a password prompt, see IppServer). The answer, or
// null with *httpStatus the HTTP status (or HTTP_STATUS_ERROR for a transport failure).
ipp_t* Exchange(http_t* http, ipp_t* request, const std::string& resource, int* httpStatus);

}  // namespace vesk::printsvc::ipp
