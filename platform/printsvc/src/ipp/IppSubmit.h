// New jobs on an IPP print server: Print-Job for a job of one document, Create-Job and one
// Send-Document for each document otherwise, every document typed by what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ipp/IppServer.h"

namespace vesk::printsvc::ipp {

// The document format (MIME media type) of a document that starts with `head`: PDF,
// PostScript, PNG, JPEG, GIF, TIFF, PWG raster, Apple raster or plain UTF-8 text; for
// anything else "application/octet-stream", which asks the server to type it.
std::string DocumentFormatOf(std::string_view head);
// The format of the file open as `fd`, from its first bytes (the offset is left alone).
std::string DocumentFormatOfFile(int fd);

struct IppNewDocument {
  std::string name;  // the file's name, without its folder
  int fd = -1;       // open for reading; sent from its start
};

struct IppNewJob {
  std::string name;  // job-name
  int copies = 0;    // 0: the queue's default
  int priority = 0;  // job-priority 1 to 100; 0: the queue's default
  std::vector<IppNewDocument> documents;
};

// Queues `job` on `printer` of `server`; *id is the job id the server gave. 0 or the error
// word of the refusal (the server's words noted). A job whose later document the server
// refuses is cancelled, so no part of it prints.
uint32_t SubmitToServer(IppServer& server, const std::string& printer, const IppNewJob& job,
                        uint32_t* id);

}  // namespace vesk::printsvc::ipp
