/*
 * Lists a manager's printer agents and passes operations on them to the manager or to the agent.
 * GetList and Add create list items with a VP record as payload; operations by name look the agent
 * up there first, so an unlisted one is refused with -1 before the manager is asked. This class
 * deletes the records itself, which is why FreeRecords has to run before the items go. Enabling,
 * pausing, starting or stopping an agent does not touch its record, so the new state shows only
 * after another GetList.
 */
#include "services/VesmVPList.h"

#include <new>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/NameOrOid.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "services/VesmHandles.h"

namespace {

// Shutdown and start-up messages name an identifier of this category, or are plain text.
constexpr int32_t kMessageCategory = 3;

// Adds `entry` with one text value (type 1) to a set that is written; a null text is
// written as an empty one.
int32_t AddAgentText(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry, const char* text) {
  const CvDPOid* oid = CvDPAttrTableOid(accessor, entry);
  if (CvDPStatus s = CvDPASAddAttribute(accessor, set, oid, kCvDPASOpDefault)) return s;
  CvDPAttributeValue value{};
  value.type = 1;
  if (int32_t rc = SetCvDPText(accessor, &value.text, text != nullptr ? text : "")) return rc;
  CvDPStatus s = CvDPASAddAttrValue(accessor, set, oid, &value);
  DeleteCvDPText(&value.text);
  return s;
}

// The display text of a state identifier; only an exact one will do.
int32_t StateText(AccessorRef_T accessor, const CvDPOid* status, char** out) {
  int32_t rc = HeySetStringByOid(accessor, out, status, kCvDPDefaultLanguage);
  // Recorded again so that the error carries this module's name; other failures are passed on as
  // they came.
  if (rc == -1 && accessor->errorWord == kErrNoExactText) {
    return HeyRecordError(accessor, kErrNoExactText, __LINE__, kVesmModule);
  }
  return rc;
}

}  // namespace

VesmVPList::VesmVPList(AccessorRef_T accessorIn, CvDPRef_T managerRefIn)
    : accessor(accessorIn), managerRef(managerRefIn), list(accessorIn) {}

// The body runs before the member `list` is destroyed, while the items can still be walked to
// reach their records.
VesmVPList::~VesmVPList() { FreeRecords(); }

void VesmVPList::FreeRecords() {
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    delete static_cast<VP*>(item->payload);
    // Cleared so that no item is left pointing at a deleted record and a second walk deletes
    // nothing twice.
    item->payload = nullptr;
  }
}

// Record pointers obtained earlier from Get, GetVP or Add become invalid here. When the listing
// fails part way, the agents taken over so far stay in the list.
int32_t VesmVPList::GetList() {
  FreeRecords();
  list.CleanList();
  return CvDPPsmListPAs(accessor, managerRef, AddListed, this);
}

int32_t VesmVPList::AddListed(AccessorRef_T accessor, void* context, uint32_t index,
                              uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;  // the closing call
  auto* self = static_cast<VesmVPList*>(context);
  const auto* info = static_cast<const CvDPPsmPAInfo*>(item);
  char* name = nullptr;
  if (int32_t rc = GetCvDPText(accessor, &info->name, &name)) return rc;
  HeyListItem* listed = nullptr;
  int32_t rc = self->list.Add(name, &listed, HeyItemVP);
  if (rc != 0) {
    MyFree(name);
    return rc;
  }
  VP* record = new (std::nothrow) VP;
  if (record == nullptr) {
    rc = HeyRecordError(accessor, kErrMemory, __LINE__, kVesmModule);
  } else {
    // The record owns the name from here on. Clearing the local pointer keeps the failure branch
    // from freeing it a second time after ~VP has done so.
    record->name = name;
    name = nullptr;
    rc = StateText(accessor, info->status, &record->status);
    if (rc == 0) rc = GetCvDPText(accessor, &info->contact, &record->contact);
    if (rc == 0) rc = GetCvDPText(accessor, &info->comment, &record->comment);
    record->running = info->shutDown == 0 ? 1 : 0;
  }
  if (rc != 0) {
    // The new item is the first of its kind: taking it out by index compares no names,
    // so the failure's record stays in the accessor.
    self->list.RemoveItem(0, HeyItemVP);
    // The record may be null here, which delete accepts; otherwise ~VP frees the strings that were
    // already filled in.
    delete record;
    MyFree(name);
    return rc;
  }
  // Attached only when complete, so a half-filled record is not reachable through the list.
  listed->payload = record;
  return 0;
}

int32_t VesmVPList::GetVPCount() { return list.GetItemCount(HeyItemVP); }

VP* VesmVPList::GetVP(int32_t index) {
  HeyListItem* item = list.GetItem(index, HeyItemVP);
  return item != nullptr ? static_cast<VP*>(item->payload) : nullptr;
}

HeyListItem* VesmVPList::FindItem(const char* name) {
  HeyListItem* item = nullptr;
  if (list.Find(name, &item, HeyItemVP) != 0) return nullptr;
  return item;
}

int32_t VesmVPList::Get(const char* name, VP** out) {
  HeyListItem* item = FindItem(name);
  if (item == nullptr) return -1;
  // A caller who only wants to know whether the agent is listed can pass null. When it is not
  // listed, *out is left unchanged.
  if (out != nullptr) *out = static_cast<VP*>(item->payload);
  return 0;
}

int32_t VesmVPList::Add(const char* name, VP** out) {
  HeyListItem* item = nullptr;
  if (int32_t rc = list.Add(name, &item, HeyItemVP)) return rc;
  // The record exists before the manager is asked: once the agent is created nothing is
  // left to fail, so a created agent is always listed.
  VP* record = new (std::nothrow) VP;
  // Only the name is filled in. Status, comment and contact stay null and `running` stays 0 until
  // GetList reads the agent from the manager.
  int32_t rc = record == nullptr ? HeyRecordError(accessor, kErrMemory, __LINE__, kVesmModule)
                                 : HeySetString(accessor, &record->name, name);
  VesmHandles h(accessor);
  // Each step runs only if the one before succeeded, so all failures meet in the single block
  // below that takes the item out again.
  if (rc == 0) rc = h.ToUnicode(name);
  if (rc == 0) {
    CvDPText text = h.UnicodeText();
    rc = CvDPPsmAddPA(accessor, managerRef, &text);
  }
  if (rc != 0) {
    list.RemoveItem(0, HeyItemVP);  // the item just added: first of its kind
    delete record;
    return rc;
  }
  item->payload = record;
  if (out != nullptr) *out = record;
  return 0;
}

int32_t VesmVPList::Delete(const char* name) {
  HeyListItem* item = FindItem(name);
  if (item == nullptr) return -1;
  VesmHandles h(accessor);
  if (int32_t rc = h.ToUnicode(item->name)) return rc;
  CvDPText text = h.UnicodeText();
  // The manager is asked first: when it refuses, the item and its record stay as they were.
  if (CvDPStatus s = CvDPPsmRemovePA(accessor, managerRef, &text)) return s;
  delete static_cast<VP*>(item->payload);
  item->payload = nullptr;
  return list.Remove(name, HeyItemVP);
}

// Both texts are sent each time, and a null one goes out as "". Calling this right after Add,
// without setting comment and contact, therefore writes two empty texts.
int32_t VesmVPList::Configure(const char* name) {
  HeyListItem* item = FindItem(name);
  if (item == nullptr) return -1;
  const VP* record = static_cast<const VP*>(item->payload);
  VesmHandles h(accessor);
  if (CvDPStatus s = CvDPASCreateRef(accessor, 2, &h.set)) return s;
  if (int32_t rc = AddAgentText(accessor, h.set, kCvDPAttrAgentText1, record->comment)) return rc;
  if (int32_t rc = AddAgentText(accessor, h.set, kCvDPAttrAgentText2, record->contact)) return rc;
  if (int32_t rc = h.ToUnicode(item->name)) return rc;
  if (CvDPStatus s = h.OpenAgent(managerRef)) return s;
  return CvDPPrtModifyAttrs(accessor, h.printer, h.set, 1);
}

// The common path of the four operations below, which differ only in the table entry they pass.
int32_t VesmVPList::Control(const char* name, uint32_t entry) {
  HeyListItem* item = FindItem(name);
  if (item == nullptr) return -1;
  VesmHandles h(accessor);
  if (int32_t rc = h.ToUnicode(item->name)) return rc;
  // OpenAgent reads the name that ToUnicode has just stored, so these two steps cannot change
  // places.
  if (CvDPStatus s = h.OpenAgent(managerRef)) return s;
  return CvDPPrtControl(accessor, h.printer, CvDPAttrTableOid(accessor, entry));
}

int32_t VesmVPList::Disable(const char* name) { return Control(name, kCvDPAttrControlDisable); }
int32_t VesmVPList::Enable(const char* name) { return Control(name, kCvDPAttrControlEnable); }
int32_t VesmVPList::Pause(const char* name) { return Control(name, kCvDPAttrControlPause); }
int32_t VesmVPList::Resume(const char* name) { return Control(name, kCvDPAttrControlResume); }

// Here `type` is also the switch: null starts the agent, otherwise the agent is shut down in the
// way *type says.
int32_t VesmVPList::SendStartOrStop(const char* name, const char* message,
                                    const CvDPShutdownType* type) {
  HeyListItem* item = FindItem(name);
  if (item == nullptr) return -1;
  CvDPNameOrOid value{};
  if (message != nullptr) {
    if (int32_t rc = HeyStringToNameOrOid(accessor, &value, message, kMessageCategory)) return rc;
  }
  // Without a message the manager is given a null pointer, not an empty value.
  const CvDPNameOrOid* sent = message != nullptr ? &value : nullptr;
  VesmHandles h(accessor);
  // There is no early return from here on, because a converted message has to reach
  // HeyFreeNameOrOid even when the name conversion fails.
  int32_t rc = h.ToUnicode(item->name);
  if (rc == 0) {
    CvDPText text = h.UnicodeText();
    rc = type != nullptr ? CvDPPsmShutdownPA(accessor, managerRef, &text, sent, *type)
                         : CvDPPsmStartupPA(accessor, managerRef, &text, sent);
  }
  if (sent != nullptr) HeyFreeNameOrOid(nullptr, &value);
  return rc;
}

// Passing the address of the by-value parameter is enough, since it lives until the call has
// returned.
int32_t VesmVPList::Shutdown(CvDPShutdownType type, const char* name, const char* message) {
  return SendStartOrStop(name, message, &type);
}

int32_t VesmVPList::StartUp(const char* name, const char* message) {
  return SendStartOrStop(name, message, nullptr);
}
