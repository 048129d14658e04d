/*
 * Reads and writes a printer agent's identifying strings, dividing the work between the printer's
 * directory object and the agent itself. The reference flags taken in the constructor pick the
 * route. With the directory flag, Get first runs GetDirectory for description, location and
 * network address, then asks the agent for the rest; without it, description and location come
 * from the agent too. Set follows the same order, sending the directory's changes before the
 * agent's. A failure ends the call at that step, and what was read or sent before it stays.
 */
#include "printer/PrinterIdent.h"

#include "core/AddressFormat.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/ObjectName.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kExtensionModule = CvDPOwnOid(3, 2, 26);
constexpr uint32_t kTypeExtensionModule = 90;

// Listing callback over the extension module's values: each text value (name-or-OID of
// kind 2) replaces the member, so the last one wins.
int32_t TakeModuleName(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  // A null item, another type or another kind is passed over with 0, which leaves the member
  // holding the last name taken.
  if (item == nullptr) return 0;
  const auto* value = static_cast<const CvDPAttributeValue*>(item);
  if (value->type != kTypeExtensionModule || value->nameOrOid.kind != kCvDPNameOrOidName) {
    return 0;
  }
  char** member = static_cast<char**>(context);
  char* fresh = nullptr;
  // The conversion goes into a fresh string first, so a failure leaves the member as it was; on
  // success the member takes the fresh string over.
  if (int32_t rc = GetCvDPText(accessor, &value->nameOrOid.name, &fresh)) return rc;
  HeyReplaceString(member, fresh);
  return 0;
}

// Stores a copy of `text` (null allowed) without going through another module's record.
int32_t CopyString(AccessorRef_T accessor, char** member, const char* text, uint32_t line) {
  // `line` is the caller's line, so the error record points at the member being stored and not at
  // this helper.
  if (HeySetString(member, text) != 0) return HeyRecordError(accessor, kErrMemory, line, kModule);
  return 0;
}

}  // namespace

PrinterIdent::PrinterIdent(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef) {
  // With flags 0, Get takes description and location from the agent and skips the address and the
  // full name, and Set writes only the extension module and the note.
  if (CvDPPrtGetRefType(accessor, printerRef, &refFlags) != 0) refFlags = 0;
}

PrinterIdent::~PrinterIdent() {
  // The object owns each of these strings, so a new string member has to be added to this list or
  // it leaks.
  for (char* s : {description, location, extensionModule, fullName, addressKind, address,
                  agentVersion, makeModel, note, managerName, extensionModuleRead}) {
    MyFree(s);
  }
}

// Fetches three attributes in one request and then picks them out of the set. The address and its
// kind are stored last, so a failure on the description or the location leaves both as they were.
int32_t PrinterIdent::GetDirectory() {
  HeldNSrvRef ns(accessor);
  if (int32_t status = ns.Open(printerRef)) return status;
  const CvDPOid* desc = CvDPAttrTableOid(accessor, kCvDPAttrDescription);
  const CvDPOid* loc = CvDPAttrTableOid(accessor, kCvDPAttrLocation);
  const CvDPOid* addr = CvDPAttrTableOid(accessor, kCvDPAttrNetworkAddress);
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(3, {desc, loc, addr})) return status;
  HeldSet set(accessor);
  if (int32_t status = CvDPNSrvObjGetAttributeSet(accessor, ns.get(), oids.get(), set.out())) {
    return status;
  }
  if (int32_t rc = ReadText(accessor, set.get(), desc, &description)) return rc;
  if (int32_t rc = ReadText(accessor, set.get(), loc, &location)) return rc;

  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set.get(), addr, &status);
  if (status != 0) return status;
  char text[kHeyAddressTextSize] = {};
  const char* kind = nullptr;
  if (value != nullptr && value->type == kCvDPTypeNetAddress) {
    const CvDPNetAddress& a = value->netAddress;
    // `kind` is set only when the formatter returns more than 0, and it also decides below whether
    // `text` is stored. An address of type 2, for example, matches neither branch, so both members
    // become null.
    if (a.type == 0 && HeyFormatIpxAddress(a.bytes, a.length, text, sizeof text) > 0) {
      kind = "IPX";
    } else if (a.type == 1 && HeyFormatIpAddress(a.bytes, a.length, text, sizeof text) > 0) {
      kind = "IP";
    }
  }
  // Another kind, an address too short for its kind, or no value: no address at all.
  if (int32_t rc = CopyString(accessor, &address, kind ? text : nullptr, __LINE__)) return rc;
  return CopyString(accessor, &addressKind, kind, __LINE__);
}

// GetDirectory runs first, so its failure returns before the agent is asked. The agent then gets
// one request, for six attributes when the directory has supplied description and location,
// otherwise for eight.
int32_t PrinterIdent::Get() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  const bool directory = (refFlags & kCvDPRefTypeDirectory) != 0;
  if (directory) {
    if (int32_t status = GetDirectory()) return status;
  }

  const CvDPOid* agentLocation = CvDPAttrTableOid(accessor, kCvDPAttrAgentLocation);
  const CvDPOid* agentDescription = CvDPAttrTableOid(accessor, kCvDPAttrAgentDescription);
  const CvDPOid* noteOid = CvDPAttrTableOid(accessor, kCvDPAttrAgentNote);
  const CvDPOid* manager = CvDPAttrTableOid(accessor, kCvDPAttrManagerName);
  const CvDPOid* identifier = CvDPAttrTableOid(accessor, kCvDPAttrAgentIdentifier);
  const CvDPOid* model = CvDPAttrTableOid(accessor, kCvDPAttrPrinterMakeModel);
  const CvDPOid* version = CvDPAttrTableOid(accessor, kCvDPAttrAgentVersion);
  HeldOids oids(accessor);
  int32_t status =
      directory ? oids.Make(6, {noteOid, manager, identifier, &kExtensionModule, model, version})
                : oids.Make(8, {agentLocation, agentDescription, noteOid, manager, identifier,
                                &kExtensionModule, model, version});
  if (status != 0) return status;
  HeldSet set(accessor);
  if ((status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) != 0) {
    return status;
  }

  // The callback touches the member only when it meets a name, so the old text must go first;
  // otherwise a printer that no longer has a module would still show the earlier one.
  HeySetString(&extensionModule, nullptr);
  // Saved before the listing, so that an absent attribute can put back the exact word found here,
  // including an error left by an earlier call.
  const uint32_t wordBefore = accessor->errorWord;
  status = CvDPASListAttrValues(accessor, set.get(), &kExtensionModule, TakeModuleName,
                                &extensionModule);
  if (status != 0) {
    if (accessor->errorWord != kCvDPErrAttributeAbsent) return status;
    // A printer without an extension module: no failure, and no error word left behind.
    accessor->errorWord = wordBefore;
    HeySetString(&extensionModule, nullptr);
  }
  // This second copy stays as read when a caller edits extensionModule before Set.
  if (int32_t rc = CopyString(accessor, &extensionModuleRead, extensionModule, __LINE__)) {
    return rc;
  }

  // With a directory object these two members already hold the directory's texts and the agent was
  // not asked for them, so reading them here would lose what GetDirectory stored.
  if (!directory) {
    if (int32_t rc = ReadText(accessor, set.get(), agentLocation, &location)) return rc;
    if (int32_t rc = ReadText(accessor, set.get(), agentDescription, &description)) return rc;
  }
  if (int32_t rc = ReadText(accessor, set.get(), version, &agentVersion)) return rc;
  if (int32_t rc = ReadText(accessor, set.get(), model, &makeModel)) return rc;

  if (directory) {
    char* name = nullptr;
    // The full name is only shown; a printer whose name cannot be had still reads.
    if (HeyGetName(accessor, printerRef, kCvDPNSrvPrinter, &name) == 0) {
      HeyReplaceString(&fullName, name);
    } else {
      HeySetString(&fullName, nullptr);
    }
  }

  if (int32_t rc = ReadText(accessor, set.get(), noteOid, &note)) return rc;
  // A null value with status 0 means the attribute has no value, which clears managerName; a
  // status other than 0 is a failure and leaves it alone.
  const CvDPAttributeValue* value = FirstValue(accessor, set.get(), manager, &status);
  if (status != 0) return status;
  if (value == nullptr) return CopyString(accessor, &managerName, nullptr, __LINE__);
  if (value->type == kCvDPTypeQualifiedName &&
      (value->qualifiedName.kind == 1 || value->qualifiedName.kind == 2)) {
    char* fresh = nullptr;
    if (int32_t rc = GetCvDPQualifiedName(accessor, &value->qualifiedName, &fresh)) return rc;
    HeyReplaceString(&managerName, fresh);
  }
  return 0;
}

// Adds the texts to `set` and sends them in one modification. The set must be empty on entry,
// because whatever it already holds is sent as well.
int32_t PrinterIdent::SetDirectory(CvDPASRef_T set) {
  HeldNSrvRef ns(accessor);
  if (int32_t status = ns.Open(printerRef)) return status;
  struct Field {
    const char* text;
    uint32_t entry;
    uint32_t valueType;
  };
  bool given = false;
  for (const Field& f : {Field{description, kCvDPAttrDescription, 3},
                         Field{location, kCvDPAttrLocation, 1}}) {
    // Null means leave the directory's value alone, which differs from an empty text: a null
    // description with an empty location sends one change, the removal of the location.
    if (f.text == nullptr) continue;
    // An empty text removes the directory attribute instead of storing an empty value.
    const bool remove = f.text[0] == '\0';
    if (int32_t rc = AddTextAttribute(accessor, set, CvDPAttrTableOid(accessor, f.entry),
                                      remove ? kCvDPASOpRemoveAttribute : kCvDPASOpSetValues,
                                      f.valueType, remove ? nullptr : f.text)) {
      return rc;
    }
    given = true;
  }
  if (!given) return 0;
  return CvDPNSrvModifyAttrs(accessor, ns.get(), set, 0);
}

// A failed directory write returns before the agent is touched, while a failed agent write leaves
// the directory's changes in place.
int32_t PrinterIdent::Set() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  HeldSet set(accessor);
  // This set serves the directory object when there is one and the agent otherwise. In the
  // directory case Create runs again below, so that the directory's attributes are not sent to the
  // agent too.
  if (int32_t status = set.Create(2)) return status;
  if ((refFlags & kCvDPRefTypeDirectory) != 0) {
    if (int32_t status = SetDirectory(set.get())) return status;
    // The agent's attributes go in a fresh set.
    if (int32_t status = set.Create(4)) return status;
  }
  bool added = false;
  // Skips null texts and notes in `added` that there is something to send. It has no removal case
  // as SetDirectory has: an empty text is passed on as a value to set.
  auto add = [&](const CvDPOid* attribute, uint32_t valueType, const char* text) -> int32_t {
    if (text == nullptr) return 0;
    added = true;
    return AddTextAttribute(accessor, set.get(), attribute, kCvDPASOpSetValues, valueType, text);
  };
  if (int32_t rc = add(&kExtensionModule, kTypeExtensionModule, extensionModule)) return rc;
  if (int32_t rc = add(CvDPAttrTableOid(accessor, kCvDPAttrAgentNote), 6, note)) return rc;
  // This flag is independent of the directory flag. With both set, the same two texts go to both
  // places; with neither, edits to them are not written.
  if ((refFlags & kCvDPRefTypeAgentAttrs) != 0) {
    if (int32_t rc = add(CvDPAttrTableOid(accessor, kCvDPAttrAgentLocation), 1, location)) {
      return rc;
    }
    if (int32_t rc =
            add(CvDPAttrTableOid(accessor, kCvDPAttrAgentDescription), 3, description)) {
      return rc;
    }
  }
  if (!added) return 0;
  return CvDPPrtModifyAttrs(accessor, printerRef, set.get(), 0);
}
