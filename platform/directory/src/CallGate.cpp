#include "CallGate.h"

#include "DirectoryName.h"
#include "Utf.h"
#include "directory/CvDSTypes.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::directory {

std::optional<int32_t> EnterCall(std::string_view name, std::string args) {
  TheCallLog().Record(name, std::move(args));
  if (TheFaults().Empty()) return std::nullopt;
  if (std::optional<Fault> fault = TheFaults().Take(name)) return fault->status;
  return std::nullopt;
}

std::string ArgName(const char16_t* name) {
  if (name == nullptr) return "null";
  std::u16string text;
  // A name too long to be read is logged by its first characters only (which exist: the
  // read failed only after that many).
  const bool tooLong = ReadCallerName(name, text) != 0;
  if (tooLong) text.assign(std::u16string_view(name, kCvDSMaxDNChars));
  // Appended piece by piece: concatenating temporaries trips a false -Wrestrict in GCC 12.
  std::string quoted(1, '"');
  quoted += ToUtf8(text);
  if (tooLong) quoted += "...";
  quoted += '"';
  return quoted;
}

std::string ArgContext(uint32_t context, std::string_view more) {
  std::string text = "ctx=" + std::to_string(context);
  if (!more.empty()) text.append(" ").append(more);
  return text;
}

}  // namespace vesk::directory
