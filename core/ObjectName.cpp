/*
 * Fetches an object's full name through the getter that matches its type and converts the name
 * part to local text. The three getters share one signature, so the switch only picks a function
 * pointer and the rest is common. The name is read from a stack buffer and therefore has to be
 * converted before the function returns.
 */
#include "core/ObjectName.h"

#include "core/ErrorRecord.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineNoOutput = 1128;
constexpr uint32_t kLineObjectType = 1158;

}  // namespace

int32_t HeyGetName(AccessorRef_T accessor, CvDPRef_T ref, uint32_t objectType, char** out) {
  if (out == nullptr) return HeyRecordError(accessor, kErrArgument, kLineNoOutput, kModule);
  using GetFQN = CvDPStatus (*)(AccessorRef_T, CvDPRef_T, CvDPFullName*, uint32_t);
  GetFQN getFullName = nullptr;
  switch (objectType) {
    case kCvDPNSrvBroker:
      getFullName = CvDPBrkGetFQN;
      break;
    case kCvDPNSrvPrinter:
      getFullName = CvDPPrtGetFQN;
      break;
    case kCvDPNSrvManager:
      getFullName = CvDPPsmGetFQN;
      break;
    default:
      return HeyRecordError(accessor, kErrArgument, kLineObjectType, kModule);
  }
  // The record comes first in the buffer and its characters usually follow it there.
  alignas(CvDPFullName) unsigned char buffer[kCvDPFullNameBufferSize] = {};
  auto* name = reinterpret_cast<CvDPFullName*>(buffer);
  const CvDPStatus status =
      getFullName(accessor, ref, name, static_cast<uint32_t>(sizeof buffer));
  // Nothing is recorded here, and the caller's string has not been touched yet.
  if (status != 0) return status;
  const auto* chars = reinterpret_cast<const unsigned char*>(name->name);
  if (chars >= buffer && chars < buffer + sizeof buffer) {
    // Never read past the buffer, even when the terminator is missing.
    const auto units = static_cast<int32_t>((buffer + sizeof buffer - chars) / sizeof(char16_t));
    return HeyUnicodeToLocalN(accessor, name->name, units, out);
  }
  // The name lies outside the buffer, so its extent is unknown here and the conversion has to rely
  // on the terminator.
  return HeyUnicodeToLocal(accessor, name->name, out);
}
