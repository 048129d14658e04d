/*
 * Logs a call and lets an injected fault end it, and bounds the text exchanged with callers.
 * EnterCall records before it asks for a fault, so a call made to fail is in the log too.
 */
#include "CallGate.h"

#include <cstring>

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::netclient {

namespace {
constexpr size_t kLoggedTextBytes = 300;
}

std::optional<int32_t> EnterCall(std::string_view name, std::string args) {
  TheCallLog().Record(name, std::move(args));
  if (TheFaults().Empty()) return std::nullopt;
  if (std::optional<Fault> fault = TheFaults().Take(name)) return fault->status;
  return std::nullopt;
}

std::string ArgText(const char* text) {
  if (text == nullptr) return "null";
  // Looking one byte past the limit tells a text of exactly 300 bytes, shown whole, from a longer
  // one, which is cut and marked with "...".
  const size_t length = strnlen(text, kLoggedTextBytes + 1);
  // Appended piece by piece: concatenating temporaries trips a false -Wrestrict in GCC 12.
  std::string quoted(1, '"');
  quoted.append(text, length > kLoggedTextBytes ? kLoggedTextBytes : length);
  if (length > kLoggedTextBytes) quoted += "...";
  quoted += '"';
  return quoted;
}

std::string ArgConn(uint32_t connHandle, std::string_view more) {
  std::string text = "conn=" + std::to_string(connHandle);
  if (!more.empty()) text.append(" ").append(more);
  return text;
}

// `text` must not be null, as strnlen reads it unchecked.
bool ReadBounded(const char* text, size_t maxChars, std::string& out) {
  out.clear();
  const size_t length = strnlen(text, maxChars + 1);
  if (length > maxChars) return false;
  out.assign(text, length);
  return true;
}

bool WriteBounded(std::string_view text, char* buffer, size_t capacity) {
  // The terminator counts: 16 characters need a capacity of 17.
  if (text.size() + 1 > capacity) {
    if (capacity > 0) buffer[0] = 0;
    return false;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return true;
}

}  // namespace vesk::netclient
