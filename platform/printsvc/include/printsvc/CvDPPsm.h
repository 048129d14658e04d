// The manager family: references to a manager and its full name, its connection status,
// the printer agents it hosts (listing, creating, removing, starting, shutting down and
// controlling them) and its default objects.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPPrtDefaults.h"
#include "printsvc/CvDPTypes.h"

// Makes a reference to the manager whose full name is `name->name` (its directory name,
// typed or typeless, or its service name; case-blind). `name->secondPart`, when given,
// must be the tree's name. Unknown names fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPPsmReleaseRef or CvDPPsmDestroyRef.
CvDPStatus CvDPPsmCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPPsmReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPPsmDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live manager reference whose manager still exists.
CvDPStatus CvDPPsmValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Fills the full-name record at the start of `buffer` (bufferSize bytes) and puts its
// characters after it in the same buffer: `name` the directory name ("CN=P1.O=Acme")
// or, without a directory object, the service name; `secondPart` the tree's name, or
// null without a directory object; `word` 0. A buffer too small for the record and both
// texts fails with kCvDPErrBufferTooSmall and leaves it untouched.
CvDPStatus CvDPPsmGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize);

// 0 when the manager answers (its state is running); kCvDPErrNoConnection otherwise.
CvDPStatus CvDPPsmGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref);

// --- The manager's printer agents ---
//
// Agents are named by their service name (case-blind). Every change is kept in the world
// file when one is being saved; a change the file cannot keep is taken back and the call
// fails with kCvDPErrNoConnection.

// Error words of the manager's agent calls.
inline constexpr uint32_t kCvDPErrAgentExists = 0xE0001;      // a printer agent of that name exists
inline constexpr uint32_t kCvDPErrNoSuchAgent = 0xE0002;      // the manager hosts no such agent
inline constexpr uint32_t kCvDPErrAgentRunning = 0xE0003;     // the agent must be shut down first
inline constexpr uint32_t kCvDPErrAgentNotRunning = 0xE0004;  // the agent is shut down

// How an agent is shut down. In every case it ends shut down; the types differ in what
// happens to the jobs it holds, which the service keeps.
enum CvDPShutdownType : uint32_t {
  kCvDPShutdownNow = 0,              // at once, stopping the job being printed
  kCvDPShutdownAfterCurrentJob = 1,  // after the job being printed
  kCvDPShutdownAfterAllJobs = 2,     // after every queued job
};

// One agent as CvDPPsmListPAs gives it. The texts and the identifier belong to the library
// and live only for the callback.
struct CvDPPsmPAInfo {
  CvDPText name;      // the agent's service name
  CvDPText contact;   // the agent's entry 102 (size 0: none)
  CvDPText comment;   // the agent's entry 101 (size 0: none)
  CvDPOid* status;    // its state: Loading 1.9.0, Shut Down 1.9.2, Idle 1.9.4, Printing 1.9.5,
                      // Paused 1.9.6, Disabled 1.9.7, else Running 1.9.1
  uint32_t shutDown;  // 1 when the agent is shut down, 0 while it runs
};

// Lists the agents the manager hosts, in its order, with (index, count, const
// CvDPPsmPAInfo*). Listing convention: CvDPLib.h.
CvDPStatus CvDPPsmListPAs(AccessorRef_T accessor, CvDPRef_T ref, CvDPListCallback_T callback,
                          void* context);

// Creates a printer agent `name` on the manager. It starts shut down, with the manager's
// name in its entry 4 and the broker of the manager's first agent. An empty name fails
// with kCvDPErrBadArgument; a name any printer agent has with kCvDPErrAgentExists.
CvDPStatus CvDPPsmAddPA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name);

// Removes the agent and the manager's default objects for it; its directory object, if
// any, stays. The agent must be shut down (else kCvDPErrAgentRunning); an agent the
// manager does not host fails with kCvDPErrNoSuchAgent.
CvDPStatus CvDPPsmRemovePA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name);

// Starts a shut-down agent (else kCvDPErrAgentRunning): it becomes idle and ready.
// `message` (null for none) is the text or identifier the manager sends the agent's users.
CvDPStatus CvDPPsmStartupPA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                            const CvDPNameOrOid* message);

// Shuts a running agent down (else kCvDPErrAgentNotRunning): it becomes shut down, not
// ready, with the Shut Down reason. `type` must be a CvDPShutdownType (else
// kCvDPErrBadArgument); `message` as for CvDPPsmStartupPA.
CvDPStatus CvDPPsmShutdownPA(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                             const CvDPNameOrOid* message, CvDPShutdownType type);

// A printer reference to agent `name` of the manager, made through the manager rather than
// by the agent's full name. Released with CvDPPrtReleaseRef or CvDPPrtDestroyRef. An agent
// the manager does not host fails with kCvDPErrNoSuchAgent.
CvDPStatus CvDPPrtCreateRefBasedOnPSM(AccessorRef_T accessor, CvDPRef_T managerRef,
                                      const CvDPText* name, CvDPRef_T* out);

// Sends a control to a running printer agent (a shut-down one fails with
// kCvDPErrAgentNotRunning). `control` is the identifier of attribute-table entry 78
// (disable: no new jobs), 79 (enable), 80 (pause: stop printing) or 81 (resume); any other
// fails with kCvDPErrBadArgument. Paused and disabled are kept apart as the agent's state
// reasons (Paused, Disabled, severity 2), so resuming a paused and disabled agent leaves it
// disabled. The printer's state, entry 109 (state identifier), 108 (level: 1 ready, 2 paused
// or disabled, 3 shut down) and 120 (ready) follow.
CvDPStatus CvDPPrtControl(AccessorRef_T accessor, CvDPRef_T ref, const CvDPOid* control);

// --- The manager's default objects ---

// Selectors are the printer family's (CvDPPrtDefaults.h); the manager keeps objects for
// its agents only, chosen with kind kCvDPMODSelectAgent and the agent's name.

// Reads the attributes that `oids` names (all when null) of the manager's default object of
// class `objectClass` chosen by `selector` into a new set, released with CvDPASReleaseRef.
// For every agent it hosts the manager has an object of each class, empty until written;
// an agent it does not host, or another selector kind, fails with kCvDPErrNoDefaultObject.
CvDPStatus CvDPPsmGetMODObjectAttrSet(AccessorRef_T accessor, CvDPRef_T ref,
                                      const CvDPOid* objectClass,
                                      const CvDPMODSelector* selector, CvDPOSRef_T oids,
                                      CvDPASRef_T* out);

// Writes `set` to that default object with the operators of CvDPPrtModifyAttrs, creating it
// when the manager has none stored yet. Same selector rules.
CvDPStatus CvDPPsmModifyMODObjectAttrs(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPOid* objectClass,
                                       const CvDPMODSelector* selector, CvDPASRef_T set,
                                       uint32_t modifyOperator);
