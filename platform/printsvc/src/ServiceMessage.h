// The words a print server gave for a refusal, carried to the accessor's error record so
// that the library's error text can show them. A back end notes them on the thread that
// made the request; the client call that fails because of it moves them into the record
// (FailFromService), and every client call starts with none noted.
#pragma once

#include <string>
#include <string_view>

namespace vesk::printsvc {

// Notes the server's text for the request just refused on this thread, made fit to show.
void NoteServiceMessage(std::string_view text);
// Forgets what was noted on this thread.
void ForgetServiceMessage();
// What was noted on this thread (and forgets it); empty when nothing was.
std::string TakeServiceMessage();

// `text` as it may be shown to the user or kept in an error record: control characters
// become spaces, the user and password part of any address ("ipp://bob:pw@host/") and
// the value of any header that carries credentials are left out, and it is cut to
// kServiceMessageBytes bytes at a character boundary.
inline constexpr size_t kServiceMessageBytes = 200;
std::string ShownServiceText(std::string_view text);

}  // namespace vesk::printsvc
