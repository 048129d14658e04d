// One IPP print server reached through libcups: a connection kept open between requests
// and made again after a failure, a time limit on every exchange (a server that stops
// answering gives an error, never a hang), and the answers as plain records. Statuses
// become the library's error words (printsvc/CvDPErrors.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _ipp_s ipp_t;
typedef struct _http_s http_t;

namespace vesk::printsvc::ipp {

// One object of an answer (a printer, a job, a subscription, an event): its attributes'
// values, integers and enums as numbers, everything else as text.
struct IppObject {
  std::map<std::string, std::vector<std::string>> texts;
  std::map<std::string, std::vector<int>> numbers;

  std::string Text(const std::string& name) const;
  int Number(const std::string& name, int otherwise = 0) const;
  const std::vector<std::string>& Texts(const std::string& name) const;
};

struct IppAnswer {
  int status = 0;                   // the IPP status code
  std::vector<IppObject> objects;   // in the order the server sent them
};

class IppServer {
 public:
  // `uri`: ipp://HOST[:PORT][/...]; `timeoutMs`: the limit on connecting and on each wait
  // for the server within an exchange.
  IppServer(std::string host, int port, int timeoutMs);
  ~IppServer();
  IppServer(const IppServer&) = delete;
  IppServer& operator=(const IppServer&) = delete;

  // Parses "ipp://host:port/..." (port 631 when absent); null when it is no IPP address.
  static std::unique_ptr<IppServer> FromUri(const std::string& uri, int timeoutMs);

  // ipp://host:port/printers/NAME, the printer-uri of a queue.
  std::string PrinterUri(const std::string& queue) const;
  // ipp://host:port/, the server as a whole.
  std::string ServerUri() const;
  // The user the requests are made for: libcups' own (cupsUser).
  static std::string User();

  // Sends `request` (taken over) to `resource`, followed by the bytes of `documentFd` from
  // its start when it is not -1, and reads the answer. 0, or the error word of the IPP
  // status or of the transport failure; a failure's text is noted for the client call
  // (ServiceMessage.h).
  uint32_t Send(ipp_t* request, const std::string& resource, IppAnswer* answer,
                int documentFd = -1);
  // The server's text for the last failure of this thread's requests (never a password).
  static std::string LastMessage();

 private:
  http_t* Connection();
  void Drop();
  // The words for an exchange that got no answer, by the connection's errno.
  std::string TransportFailureText(int error) const;

  std::string host_;
  int port_;
  int timeoutMs_;
  std::mutex mutex_;
  http_t* http_ = nullptr;
};

// The library's error word for an IPP status (0 for the successful ones).
uint32_t ErrorWordOfIppStatus(int status);

}  // namespace vesk::printsvc::ipp
