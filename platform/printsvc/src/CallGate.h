// The one step at the top of every client call: record the call with its key arguments in
// the call log, then ask the fault injector whether the call is to fail. And the one step
// every failure goes through: set the accessor's error record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "printsvc/CvDPTypes.h"
#include "runtime/CallLog.h"

namespace vesk::printsvc {

// Records `name` with `args`. Returns 0 to go on, or the injected status (non-zero) after
// setting the accessor's error record to the injected word.
CvDPStatus EnterCall(AccessorRef_T accessor, std::string_view name, std::string args = {});

// Sets the accessor's error word to `word`, clears both detail words, stores `line` and
// the library's module name. Returns the word as the status. A null accessor records
// nothing.
CvDPStatus Fail(AccessorRef_T accessor, uint32_t word, uint32_t line);
// Fail for a word a service answered: the record also keeps the server's words for it,
// when its back end noted any (ServiceMessage.h), for the library's error text.
CvDPStatus FailFromService(AccessorRef_T accessor, uint32_t word, uint32_t line);


// Joins texts by appending. Used instead of "a" + b: GCC 12 warns wrongly (-Wrestrict) about
// that form at -O3, and warnings are errors.
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}
inline std::string Num(int64_t n) { return std::to_string(n); }

// Short argument texts for the call log.
std::string RefArg(const void* p);
std::string OidArg(const CvDPOid* oid);
std::string TextArg(const CvDPText* text);

}  // namespace vesk::printsvc

// Used at the top of each exported call: returns from it when the call is to fail.
#define CVDP_ENTER(accessor, name, args)                                                         \
  do {                                                                                           \
    if (CvDPStatus injected_ = ::vesk::printsvc::EnterCall(                                      \
            accessor, name, ::vesk::TheCallLog().Enabled() ? std::string(args) : std::string())) \
      return injected_;                                                                          \
  } while (0)

#define CVDP_FAIL(accessor, word) ::vesk::printsvc::Fail(accessor, word, __LINE__)
#define CVDP_SERVICE_FAIL(accessor, word) ::vesk::printsvc::FailFromService(accessor, word, __LINE__)
