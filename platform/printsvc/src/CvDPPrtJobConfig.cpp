// The printer family's job configurations and status.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "OidSet.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorldValues.h"
#include "ipp/IppBackEnd.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPRef.h"
#include "world/LiveQueues.h"
#include "world/WorldChanges.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// The world's printer behind a live printer reference; null with the failure recorded.
vesk::Printer* PrinterOf(AccessorRef_T accessor, CvDPRef_T ref, CvDPStatus* status) {
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, status);
  if (live == nullptr) return nullptr;
  vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
  return printer;
}

std::string NameArg(const CvDPText* name) { return name ? TextArg(name) : "default"; }

// A configuration name as the world keeps it; empty for a missing or empty text.
std::string ConfigName(const CvDPText* name) {
  return name == nullptr ? std::string() : Utf8FromText(*name);
}

// Makes a new set holding the attributes of `map`, for an output that is not null.
uint32_t ReadInto(Session& session, const vesk::AttributeMap& map, CvDPASRef_T* out) {
  if (out == nullptr) return 0;
  // The set belongs to this function until Sets().Add takes it over, so a failed read frees it.
  auto set = std::make_unique<CvDPAttrSet>(&session);
  if (uint32_t word = ReadAttributes(map, nullptr, *set)) return word;
  *out = session.Sets().Add(std::move(set));
  return 0;
}

// The service's state identifier of a printer agent's state: 1.9.4 idle, 1.9.5 printing,
// 1.9.6 paused, 1.9.7 disabled, 1.9.2 shut down (and any other).
CvDPOid PrinterStateOid(const std::string& state) {
  if (vesk::NamesEqual(state, "idle")) return CvDPServiceOid(1, 9, 4);
  if (vesk::NamesEqual(state, "printing")) return CvDPServiceOid(1, 9, 5);
  if (vesk::NamesEqual(state, "paused")) return CvDPServiceOid(1, 9, 6);
  if (vesk::NamesEqual(state, "disabled")) return CvDPServiceOid(1, 9, 7);
  return CvDPServiceOid(1, 9, 2);
}

}  // namespace

CvDPStatus CvDPPrtGetStatus(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtGetStatus", RefArg(ref));
  vesk::LiveQueues::CatchUp();  // the state as it stands now (when the queues run)
  CvDPStatus status = 0;
  vesk::Printer* printer = PrinterOf(accessor, ref, &status);
  if (printer == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Both catch-ups come before the attributes are read, so that the set shows the state after
  // them. A failure here ends the call with no set made.
  if (uint32_t word = ipp::CatchUpPrinter(printer->name)) return CVDP_SERVICE_FAIL(accessor, word);
  // The four attributes the answer is limited to; withState below may hold the printer's whole
  // map, and this filter keeps the rest out.
  CvDPOidSet wanted;
  for (uint32_t entry : {kCvDPAttrStateReasons, kCvDPAttrPrinterStateLevel,
                         kCvDPAttrPrinterStateText, kCvDPAttrPrinterStateFlag}) {
    const CvDPOid* oid = CvDPAttrTableOid(accessor, entry);
    wanted.keys.insert(OidKey(*oid));
  }
  Session* session = SessionOf(accessor);
  auto set = std::make_unique<CvDPAttrSet>(session);
  // A printer that keeps neither its state level nor its state text reports both from the
  // state it is in (its queue moves it between idle and printing).
  const std::string levelKey = ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrPrinterStateLevel));
  // The attribute map is keyed by dotted text, while the wanted set holds OidKey values, so the
  // two forms cannot be swapped.
  const std::string textKey = ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrPrinterStateText));
  // Points at the printer's own map until something has to be added. The derived values then go
  // into the copy withState, so that they are not stored with the printer; withState is declared
  // out here because map still points at it when ReadAttributes runs.
  const vesk::AttributeMap* map = &printer->attributes;
  vesk::AttributeMap withState;
  // Both must be missing: a printer that keeps just one of them reports that one alone, and no
  // derived value is set beside a kept one.
  if (!map->contains(levelKey) && !map->contains(textKey)) {
    withState = printer->attributes;
    vesk::Value level;
    level.type = 9;
    level.number = vesk::PrinterStateLevel(printer->state);
    withState[levelKey] = {level};
    vesk::Value text;
    text.type = kCvDPTypeOid;
    text.oid = ToDotted(PrinterStateOid(printer->state));
    withState[textKey] = {text};
    map = &withState;
  }
  // Nor does it need to keep its state reasons: a printer that is paused, disabled or shut
  // down and keeps none gives that as its one reason (shut down an error, the others a
  // warning), as its manager records them when it changes the state.
  const std::string reasonsKey = ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrStateReasons));
  // An empty state counts as working, so no reason is derived for it.
  const bool working = printer->state.empty() || vesk::NamesEqual(printer->state, "idle") ||
                       vesk::NamesEqual(printer->state, "printing");
  if (!working && !map->contains(reasonsKey)) {
    // When map already points at withState, the copy holds the derived level and text, and copying
    // the printer's attributes again would wipe them out.
    if (map != &withState) withState = printer->attributes;
    vesk::Value reason;
    reason.type = kCvDPTypeStateReason;
    reason.form = kCvDPNameOrOidOid;
    reason.oid = ToDotted(PrinterStateOid(printer->state));
    // The number is 2 when the state level is 2 or the printer is disabled, else 3; a paused
    // printer whose level is not 2 therefore gets 3.
    reason.number = vesk::PrinterStateLevel(printer->state) == 2 || vesk::NamesEqual(printer->state, "disabled") ? 2 : 3;
    withState[reasonsKey] = {reason};
    map = &withState;
  }
  if (uint32_t word = ReadAttributes(*map, &wanted, *set)) {
    return CVDP_FAIL(accessor, word);
  }
  *out = session->Sets().Add(std::move(set));
  return 0;
}

CvDPStatus CvDPPrtGetJobConfig(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                               CvDPASRef_T* jobSet, CvDPASRef_T* documentSet) {
  CVDP_ENTER(accessor, "CvDPPrtGetJobConfig", Cat(RefArg(ref), " ", NameArg(name)));
  CvDPStatus status = 0;
  vesk::Printer* printer = PrinterOf(accessor, ref, &status);
  if (printer == nullptr) return status;
  // A null name means the first configuration in the list, so the order of the list matters. An
  // empty name is not the same: it is looked up like another name. With no configurations, a null
  // name ends in kCvDPErrNoSuchConfig.
  const vesk::JobConfiguration* config = nullptr;
  if (name == nullptr) {
    if (!printer->jobConfigurations.empty()) config = &printer->jobConfigurations.front();
  } else {
    config = printer->FindJobConfiguration(ConfigName(name));
  }
  if (config == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchConfig);
  Session* session = SessionOf(accessor);
  // The sets go into local variables first, and the caller's are written only when both reads have
  // succeeded.
  CvDPASRef_T job = nullptr;
  if (uint32_t word = ReadInto(*session, config->jobAttributes, jobSet ? &job : nullptr)) {
    return CVDP_FAIL(accessor, word);
  }
  CvDPASRef_T doc = nullptr;
  if (uint32_t word = ReadInto(*session, config->documentAttributes, documentSet ? &doc : nullptr)) {
    // The job set already belongs to the session, so it is taken out again; otherwise a failed
    // call would leave a set the caller has no reference to.
    session->Sets().Take(job);
    return CVDP_FAIL(accessor, word);
  }
  if (jobSet != nullptr) *jobSet = job;
  if (documentSet != nullptr) *documentSet = doc;
  return 0;
}

CvDPStatus CvDPPrtListJobConfigs(AccessorRef_T accessor, CvDPRef_T ref,
                                 CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPPrtListJobConfigs", RefArg(ref));
  CvDPStatus status = 0;
  vesk::Printer* printer = PrinterOf(accessor, ref, &status);
  if (printer == nullptr) return status;
  // The names are copied before the callback runs, so a callback that adds or removes
  // configurations does not disturb the walk.
  std::vector<std::u16string> names;
  for (const vesk::JobConfiguration& c : printer->jobConfigurations) {
    names.push_back(Utf16FromUtf8(c.name));
  }
  return ListTexts(accessor, names, callback, context);
}

CvDPStatus CvDPPrtAddJobConfig(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                               CvDPASRef_T jobSet, CvDPASRef_T documentSet) {
  CVDP_ENTER(accessor, "CvDPPrtAddJobConfig", Cat(RefArg(ref), " ", NameArg(name)));
  CvDPStatus status = 0;
  vesk::Printer* printer = PrinterOf(accessor, ref, &status);
  if (printer == nullptr) return status;
  Session* session = SessionOf(accessor);
  CvDPAttrSet* job = jobSet ? session->Sets().Find(jobSet) : nullptr;
  CvDPAttrSet* doc = documentSet ? session->Sets().Find(documentSet) : nullptr;
  std::string configName = ConfigName(name);
  // A null set is allowed and leaves that part of the configuration empty; a set reference that
  // the session does not know is refused, as is a missing or empty name.
  if (configName.empty() || (jobSet && !job) || (documentSet && !doc)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  if (printer->FindJobConfiguration(configName) != nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrConfigExists);
  }
  // Built apart from the printer, so that a failed WriteAttributes leaves the printer as it was.
  vesk::JobConfiguration config;
  config.name = configName;
  if (job != nullptr) {
    if (uint32_t word = WriteAttributes(*job, 1, config.jobAttributes)) {
      return CVDP_FAIL(accessor, word);
    }
  }
  if (doc != nullptr) {
    if (uint32_t word = WriteAttributes(*doc, 1, config.documentAttributes)) {
      return CVDP_FAIL(accessor, word);
    }
  }
  printer->AddJobConfiguration(std::move(config));
  if (uint32_t word = SaveWorldChanges()) {
    // The way back relies on AddJobConfiguration having put the new entry last: after adding to 2
    // entries the size is 3, and position 2 is taken out.
    printer->TakeJobConfiguration(printer->jobConfigurations.size() - 1);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

CvDPStatus CvDPPrtRemoveJobConfig(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name) {
  CVDP_ENTER(accessor, "CvDPPrtRemoveJobConfig", Cat(RefArg(ref), " ", NameArg(name)));
  CvDPStatus status = 0;
  vesk::Printer* printer = PrinterOf(accessor, ref, &status);
  if (printer == nullptr) return status;
  // Null does not stand for the first configuration here, as it does in CvDPPrtGetJobConfig.
  if (name == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::string configName = ConfigName(name);
  // The position is kept because a failed save has to put the entry back in its place: if entry 0
  // came back at the end, another one would become the default.
  const std::optional<size_t> found = printer->FindJobConfigurationIndex(configName);
  if (!found) return CVDP_FAIL(accessor, kCvDPErrNoSuchConfig);
  // Only the removed entry is kept for the way back: copying every configuration of the
  // printer made each removal cost as much as the whole list.
  const size_t position = *found;
  vesk::JobConfiguration removed = printer->TakeJobConfiguration(position);
  if (uint32_t word = SaveWorldChanges()) {
    printer->InsertJobConfiguration(position, std::move(removed));
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

CvDPStatus CvDPPrtRenameJobConfig(AccessorRef_T accessor, CvDPRef_T ref,
                                  const CvDPText* oldName, const CvDPText* newName) {
  CVDP_ENTER(accessor, "CvDPPrtRenameJobConfig",
             Cat(RefArg(ref), " ", NameArg(oldName), " ", NameArg(newName)));
  CvDPStatus status = 0;
  vesk::Printer* printer = PrinterOf(accessor, ref, &status);
  if (printer == nullptr) return status;
  std::string from = ConfigName(oldName), to = ConfigName(newName);
  if (from.empty() || to.empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::JobConfiguration* config = printer->FindJobConfiguration(from);
  if (config == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchConfig);
  vesk::JobConfiguration* other = printer->FindJobConfiguration(to);
  // A new name that finds the same configuration, such as its present name, is no clash.
  if (other != nullptr && other != config) return CVDP_FAIL(accessor, kCvDPErrConfigExists);
  std::string previous = config->name;
  config->name = to;
  // The name was changed directly in the entry, so the printer's indexes have to be told before
  // the next lookup by name. The way back changes the name again and needs the same call.
  printer->indexes.Changed();
  if (uint32_t word = SaveWorldChanges()) {
    config->name = std::move(previous);
    printer->indexes.Changed();
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}
