// What a print server is told of a document and what of a server's words may be shown: a
// document's format read from its first bytes, whatever its name, and the server's text
// without credentials, control characters or unbounded length.
#include <gtest/gtest.h>

#include <string>

#include "ServiceMessage.h"
#include "ipp/IppSubmit.h"

namespace vesk::printsvc {
namespace {

TEST(IppSubmitTest, ADocumentsFormatIsReadFromItsContent) {
  struct Case {
    std::string head;
    const char* format;
  } cases[] = {
      {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "application/pdf"},
      {"%!PS-Adobe-3.0\n", "application/postscript"},
      {"\x04%!PS\n", "application/postscript"},
      {std::string("\xC5\xD0\xD3\xC6\x1E\0\0\0", 8), "application/postscript"},
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "image/png"},
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF", "image/jpeg"},
      {"GIF89a\x01\x00", "image/gif"},
      {std::string("II*\0\x08\0\0\0", 8), "image/tiff"},
      {"Dear customer,\r\n\tthank you.\f\n", "text/plain"},
      {"\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e\n", "text/plain"},  // UTF-8 with its mark
      {"ends inside a character \xE2\x82", "text/plain"},         // cut by the read
      {"Latin-1 \xFC is no UTF-8", "application/octet-stream"},
      {std::string("text\0with a NUL", 15), "application/octet-stream"},
      {"\x1B" "E\x1B&l0O", "application/octet-stream"},  // printer commands: the server's to type
      {"%PD", "text/plain"},                              // too short for PDF: just text
      {"", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(ipp::DocumentFormatOf(c.head), c.format);
  }
}

TEST(IppSubmitTest, TheServersWordsAreShownWithoutCredentialsOrControlCharacters) {
  struct Case {
    std::string said;
    std::string shown;
  } cases[] = {
      {"Job #12 is already canceled - can't cancel.", "Job #12 is already canceled - can't cancel."},
      {"Unable to reach ipp://bob:s3cret@print.example:631/printers/q",
       "Unable to reach ipp://print.example:631/printers/q"},
      {"Bad request\r\nAuthorization: Basic Ym9iOnMzY3JldA==\r\nHost: x",
       "Bad request  Authorization: (left out)  Host: x"},
      {"\tline one\nline two\x7F ", "line one line two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(ShownServiceText(c.said), c.shown);
  }
  // Cut to its limit without splitting a character.
  const std::string shown = ShownServiceText(std::string(kServiceMessageBytes, 'a') + "\xC3\xBC");
  EXPECT_LE(shown.size(), kServiceMessageBytes);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  const std::string wide = ShownServiceText(std::string(kServiceMessageBytes - 4, 'a') + "\xE2\x82\xAC\xE2\x82\xAC");
  EXPECT_EQ(wide.substr(wide.size() - 4), "a...") << "a character is cut whole";
}

}  // namespace
}  // namespace vesk::printsvc
