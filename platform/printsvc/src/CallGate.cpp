/*
 * Logs client calls, lets the fault injector turn one into a failure, and writes the accessor's
 * error record. EnterCall runs before a call's own checks, so an injected fault wins over a bad
 * argument. A call that goes on leaves the old record untouched, so the record is meaningful only
 * after a non-zero status.
 */
#include "CallGate.h"

#include <cstdio>
#include <cstring>

#include "OidCodec.h"
#include "ServiceMessage.h"
#include "Session.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::printsvc {

CvDPStatus EnterCall(AccessorRef_T accessor, std::string_view name, std::string args) {
  TheCallLog().Record(name, std::move(args));
  ForgetServiceMessage();  // what an earlier call was told belongs to that call
  FaultInjector& faults = TheFaults();
  if (faults.Empty()) return 0;
  std::optional<Fault> fault = faults.Take(name);
  if (!fault) return 0;
  // Words kept from an earlier service failure must not appear beside the injected error.
  if (Session* session = SessionOf(accessor)) session->ClearServiceMessage();
  if (accessor != nullptr) {
    accessor->errorWord = fault->errorWord;
    accessor->detailWord1 = 0;
    accessor->detailWord2 = 0;
    // No source line raised this error, so the record carries 0.
    accessor->line = 0;
    if (accessor->moduleName != nullptr) {
      std::snprintf(accessor->moduleName, kCvDPModuleNameSize, "%s", kCvDPModuleName);
    }
  }
  // A fault armed with status 0 would read as success; make it a failure all the same.
  return fault->status != 0 ? fault->status : static_cast<CvDPStatus>(fault->errorWord);
}

CvDPStatus Fail(AccessorRef_T accessor, uint32_t word, uint32_t line) {
  if (Session* session = SessionOf(accessor)) session->ClearServiceMessage();
  if (accessor != nullptr) {
    accessor->errorWord = word;
    accessor->detailWord1 = 0;
    accessor->detailWord2 = 0;
    accessor->line = line;
    if (accessor->moduleName != nullptr) {
      std::snprintf(accessor->moduleName, kCvDPModuleNameSize, "%s", kCvDPModuleName);
    }
  }
  return static_cast<CvDPStatus>(word);
}

CvDPStatus FailFromService(AccessorRef_T accessor, uint32_t word, uint32_t line) {
  // Fail comes first because it clears the session's message; storing the new words before it
  // would lose them.
  const CvDPStatus status = Fail(accessor, word, line);
  std::string said = TakeServiceMessage();
  if (Session* session = SessionOf(accessor); session != nullptr && !said.empty()) {
    session->SetServiceMessage(std::move(said), word, line);
  }
  return status;
}

std::string RefArg(const void* p) {
  if (p == nullptr) return "null";
  // A 64-bit pointer printed as 0x and 16 digits takes 18 characters plus the terminator, so 24
  // bytes are enough.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

std::string OidArg(const CvDPOid* oid) {
  if (oid == nullptr) return "oid=null";
  // An identifier that gives no dotted form is logged as "oid=?", which keeps it apart from a null
  // one.
  std::string dotted = ToDotted(*oid);
  return Cat("oid=", dotted.empty() ? std::string("?") : dotted);
}

std::string TextArg(const CvDPText* text) {
  if (text == nullptr) return "text=null";
  // Appended piece by piece: GCC 12 warns (wrongly) about the concatenation at -O3.
  std::string out(1, '"');
  out.append(Utf8FromText(*text));
  out.push_back('"');
  return out;
}

}  // namespace vesk::printsvc
