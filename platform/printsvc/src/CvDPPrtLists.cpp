// Printer lists: installed printers, directory printers, printer information, references
// by registered name and by address, and a printer's job list.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "FilterObjects.h"
#include "JobService.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorkstationPrinters.h"
#include "ipp/IppBackEnd.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// A printer's description and location: its own (entries 17, 18), else the agent's
// (entries 89, 98).
constexpr const char* kDescriptionKeys[2] = {"1.3.6.1.4.1.32473.1.2.50.17",
                                             "1.3.6.1.4.1.32473.1.2.50.89"};
constexpr const char* kLocationKeys[2] = {"1.3.6.1.4.1.32473.1.2.50.18",
                                          "1.3.6.1.4.1.32473.1.2.50.98"};
// RegistryAddress (name to address) and the reverse lookup by address both skip servers of other
// types, so an address reported for a printer is one that can lead back to it.
constexpr uint32_t kPrinterServerType = 2;

// Tries the keys in array order and reads just the first value under each. An empty text counts as
// missing, so a blank own entry falls through to the second key. With neither set the result is
// empty, which CopyCut turns into a lone terminator.
std::string FirstText(const vesk::AttributeMap& map, const char* const (&keys)[2]) {
  for (const char* key : keys) {
    auto it = map.find(key);
    if (it != map.end() && !it->second.empty() && !it->second.front().text.empty()) {
      return it->second.front().text;
    }
  }
  return {};
}

// Copies `text` into a fixed array of `N` characters, cut to fit and terminated.
template <size_t N>
void CopyCut(char16_t (&out)[N], std::u16string_view text) {
  // One place is held back for the terminator: with N = 4 and a text of 6 characters, n is 3 and
  // the zero goes to out[3]. An empty text gives n = 0 and a terminator at out[0].
  size_t n = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
}

// The first address the brokers' registries hold for the printer; false when none.
bool RegistryAddress(const vesk::World& world, const std::string& printer, uint32_t* type,
                     std::vector<uint8_t>* bytes) {
  // Brokers are searched in world order and the servers of each in registry order; the first match
  // wins, even when its address is empty.
  for (const vesk::Broker& broker : world.brokers) {
    for (const vesk::RegistryServer& server : broker.registry.servers) {
      if (server.type == kPrinterServerType && vesk::NamesEqual(server.name, printer)) {
        *type = server.addressKind;
        *bytes = server.address;
        return true;
      }
    }
  }
  // `type` and `bytes` keep what the caller put there, so callers start them at zero and empty.
  return false;
}

// Fills the information record of `printer` (zeroed first).
void FillInfo(const vesk::World& world, const vesk::Printer& printer, CvDPPrtPrinterInfo* info) {
  // CopyCut writes no further than each terminator, so this is what clears the rest of the arrays.
  std::memset(static_cast<void*>(info), 0, sizeof *info);
  CopyCut(info->name, Utf16FromUtf8(printer.name));
  CopyCut(info->description, Utf16FromUtf8(FirstText(printer.attributes, kDescriptionKeys)));
  CopyCut(info->location, Utf16FromUtf8(FirstText(printer.attributes, kLocationKeys)));
  // The directory name alone decides which form of `id` is filled, and nameKind tells the reader
  // which one to look at. ListGlobalPrinters sorts printers by the same test.
  if (!printer.directoryName.empty()) {
    info->nameKind = kCvDPNameKindDirectory;
    std::u16string name = Utf16FromUtf8(printer.directoryName);
    std::u16string tree = Utf16FromUtf8(world.tree);
    // Both fit: a directory name is far shorter than the record's characters; cut otherwise.
    if (name.size() + tree.size() + 2 > kCvDPFQNChars) name.resize(kCvDPFQNChars - tree.size() - 2);
    FillFullName(name, tree, true, &info->id.fqn.record, sizeof info->id.fqn);
    return;
  }
  info->nameKind = kCvDPNameKindAddress;
  uint32_t type = 0;
  std::vector<uint8_t> bytes;
  // The result is ignored on purpose of the defaults above: a printer with no registry address
  // gets type 0 and length 0.
  RegistryAddress(world, printer.name, &type, &bytes);
  // An address longer than the record's array is cut, and `length` gives the cut size, so a reader
  // stays inside the array.
  size_t n = std::min(bytes.size(), kCvDPAddressBytes);
  info->id.address.address.type = type;
  info->id.address.address.length = static_cast<uint32_t>(n);
  // The record points into itself here. A plain copy of it would still point at the old record's
  // bytes, so it has to be filled where it will stay.
  info->id.address.address.bytes = info->id.address.bytes;
  // The bytes of an empty vector may be a null pointer, which memcpy must not be given even for a
  // size of zero.
  if (n != 0) std::memcpy(info->id.address.bytes, bytes.data(), n);
}

// The reference holds the printer's name and the world generation, not a pointer, so later calls
// look the printer up again by name. SessionOf is dereferenced unchecked: callers must have made
// sure that the accessor has a session.
CvDPRef_T NewPrinterRef(AccessorRef_T accessor, const std::string& name) {
  CvDPRef proto;
  proto.kind = kCvDPRefPrinter;
  proto.objectType = kCvDPNSrvPrinter;
  proto.name = name;
  proto.generation = vesk::WorldGeneration();
  return NewRef(*SessionOf(accessor), std::move(proto));
}

// The printer servers of every broker's registry by address kind and address, each address
// with its servers in registry order. Kept with the world while its generation and every
// broker's server list stay as they were, so an agent listing that makes a reference from
// each address does not walk every registry for each one.
class RegistryAddresses : public vesk::WorldIndex {
 public:
  // Gets the table from the world's index slot, creating it on first use and refilling it when it
  // is out of date. The world owns the table, so the returned reference is good only while the
  // world keeps it.
  static RegistryAddresses& Of(const vesk::World& world) {
    constexpr auto kSlot = vesk::WorldIndexes::Slot::kRegistryAddresses;
    // The cast is unchecked, so this slot must hold no other kind of index.
    auto* table = static_cast<RegistryAddresses*>(world.indexes.Get(kSlot));
    if (table == nullptr) {
      auto fresh = std::make_unique<RegistryAddresses>();
      table = fresh.get();
      world.indexes.Keep(kSlot, std::move(fresh));
    }
    // A table created just above has an empty shape_, so it fails Current and is filled here by
    // the same path as an outdated one.
    if (!table->Current(world)) table->Make(world);
    return *table;
  }

  // Null means that the address was unknown when the table was made, not that no server has it
  // now. The pointers found lead into the brokers' server lists and last only as long as those
  // lists stay in place.
  const std::vector<const vesk::RegistryServer*>* Find(uint32_t kind, const std::vector<uint8_t>& address) const {
    auto found = byAddress_.find(Key(kind, address));
    return found == byAddress_.end() ? nullptr : &found->second;
  }

 private:
  // The kind takes a fixed number of bytes at the front, so two different pairs of kind and
  // address cannot give the same key. The address may contain zero bytes; the string carries its
  // own length.
  static std::string Key(uint32_t kind, const std::vector<uint8_t>& address) {
    std::string key(reinterpret_cast<const char*>(&kind), sizeof kind);
    key.append(address.begin(), address.end());
    return key;
  }
  // Entry 0 is the position and size of the broker list, and entry i + 1 those of broker i's
  // server list. Two brokers thus give three entries.
  std::vector<std::pair<const void*, size_t>> Shape(const vesk::World& world) const {
    std::vector<std::pair<const void*, size_t>> shape;
    shape.reserve(world.brokers.size() + 1);
    shape.emplace_back(world.brokers.data(), world.brokers.size());
    for (const vesk::Broker& b : world.brokers) shape.emplace_back(b.registry.servers.data(), b.registry.servers.size());
    return shape;
  }
  // Compares positions and sizes without building a new shape, which keeps the check cheap on each
  // lookup. It notices a list that grew, shrank or moved, but not a server edited in place;
  // CvDPPrtCreateRefBasedOnAddr covers that case itself.
  bool Current(const vesk::World& world) const {
    // The order matters: shape_[0] may be read only once shape_ is known to be filled, and an
    // equal broker count there is what keeps shape_[i + 1] in range in the loop below.
    if (generation_ != world.indexes.Generation() || shape_.empty() ||
        shape_[0] != std::make_pair(static_cast<const void*>(world.brokers.data()), world.brokers.size())) {
      return false;
    }
    for (size_t i = 0; i < world.brokers.size(); ++i) {
      const auto& servers = world.brokers[i].registry.servers;
      if (shape_[i + 1] != std::make_pair(static_cast<const void*>(servers.data()), servers.size())) return false;
    }
    return true;
  }
  // Stores pointers to the servers, not copies. They would dangle if a list were reallocated, so
  // the shape is recorded with them and Current must be asked before the table is used.
  void Make(const vesk::World& world) {
    byAddress_.clear();
    for (const vesk::Broker& broker : world.brokers) {
      for (const vesk::RegistryServer& server : broker.registry.servers) {
        if (server.type == kPrinterServerType) byAddress_[Key(server.addressKind, server.address)].push_back(&server);
      }
    }
    generation_ = world.indexes.Generation();
    shape_ = Shape(world);
  }

  uint64_t generation_ = UINT64_MAX;
  std::vector<std::pair<const void*, size_t>> shape_;
  // Several servers may share one address, hence a list for each key; its order is the order in
  // which a lookup tries them.
  std::unordered_map<std::string, std::vector<const vesk::RegistryServer*>> byAddress_;
};

}  // namespace

// Fills the caller's record from the world as it is now. The reference only names the printer, so
// one that has gone since the reference was made gives kCvDPErrBadReference. The record is not
// touched until all the checks have passed.
CvDPStatus CvDPPrtGetPrinterInfo(AccessorRef_T accessor, CvDPRef_T ref, CvDPPrtPrinterInfo* info,
                                 uint32_t infoSize) {
  CVDP_ENTER(accessor, "CvDPPrtGetPrinterInfo", Cat(RefArg(ref), " size=", Num(infoSize)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  if (info == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // A larger buffer is accepted, but only the record's own size is written.
  if (infoSize < sizeof(CvDPPrtPrinterInfo)) return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::Printer* printer = world->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  FillInfo(*world, *printer, info);
  return 0;
}

CvDPStatus CvDPPrtListInstalledPrinters2(AccessorRef_T accessor, CvDPListCallback_T callback,
                                         void* context) {
  CVDP_ENTER(accessor, "CvDPPrtListInstalledPrinters2", "");
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Has to come before the world is read, so that what it brings in is part of the list. If it
  // fails, the call ends without a single callback.
  if (uint32_t word = ipp::CatchUpPrinters()) return CVDP_SERVICE_FAIL(accessor, word);
  struct Listed {
    std::u16string name;
    std::u16string port;
    CvDPPrtInstalledListItem2 item{};
  };
  std::vector<Listed> listed;
  {
    // The enclosing block ends this hold on the world before the callbacks run; they work from the
    // copies in `listed`.
    std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
    for (const vesk::InstalledPrinter& r : Registrations(*world)) {
      Listed l;
      l.name = Utf16FromUtf8(r.name);
      l.port = Utf16FromUtf8(r.port);
      l.item.isDefault = vesk::NamesEqual(r.name, world->workstation.defaultPrinter) ? 1 : 0;
      listed.push_back(std::move(l));
    }
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& l = listed[i];
        // The pointers are set here and not while `listed` grows, because moving a short string
        // can move its characters. The length is in bytes with the terminator: "abc" gives (3 + 1)
        // * 2 = 8.
        l.item.registeredName = {static_cast<uint32_t>((l.name.size() + 1) * 2), l.name.data()};
        l.item.port = {static_cast<uint32_t>((l.port.size() + 1) * 2), l.port.data()};
        return &l.item;
      },
      callback, context);
}

CvDPStatus CvDPPrtCreateRefBasedOnRegName(AccessorRef_T accessor, const CvDPText* name,
                                          CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtCreateRefBasedOnRegName", TextArg(name));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  // The null tests must stay first, as TextView dereferences `name`. An empty name is a bad
  // argument, not a failed search.
  if (name == nullptr || out == nullptr || TextView(*name).empty()) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::InstalledPrinter registration;
  if (!FindRegistration(*world, TextView(*name), &registration)) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  *out = NewRegistrationRef(accessor, registration);
  return 0;
}

// The workstation keeps its default as a name only. No default at all and a default whose
// registration has gone are reported alike, as kCvDPErrNoSuchObject.
CvDPStatus CvDPPrtGetDefaultPrinter(AccessorRef_T accessor, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtGetDefaultPrinter", "");
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const std::string& name = world->workstation.defaultPrinter;
  vesk::InstalledPrinter registration;
  if (name.empty() || !FindRegistration(*world, Utf16FromUtf8(name), &registration)) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  *out = NewRegistrationRef(accessor, registration);
  return 0;
}

// Brings the stored short list in line with the registered printers. The result is 0 when they
// already agree, 1 when the list was changed and saved, and an error when saving failed.
CvDPStatus CvDPPrtSyncInstalledPrinters(AccessorRef_T accessor, uint32_t flags) {
  CVDP_ENTER(accessor, "CvDPPrtSyncInstalledPrinters", Cat("flags=", Num(flags)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (flags != 0) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  std::vector<std::string> installed;
  for (const vesk::InstalledPrinter& r : Registrations(*world)) installed.push_back(r.name);
  // The comparison is exact and by position: a stored {A, B} against a registered {B, A} counts as
  // a change.
  if (installed == world->workstation.shortList) return 0;
  // The old list is kept so that a failed save can put it back, leaving memory in step with what
  // was stored.
  std::vector<std::string> before = std::exchange(world->workstation.shortList, installed);
  if (uint32_t word = SaveWorldChanges()) {
    world->workstation.shortList = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  // Records the change for the caller to look up; the macro's own value is dropped, since this
  // outcome is reported as 1.
  CVDP_FAIL(accessor, kCvDPErrShortListChanged);
  return 1;
}

// Finds the printer whose registry entry has exactly this address kind and these bytes, first
// through the table and then by a full walk. `label` takes no part in the search and appears only
// in the call's entry record.
CvDPStatus CvDPPrtCreateRefBasedOnAddr(AccessorRef_T accessor, const CvDPNetAddress* address,
                                       const CvDPText* label, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtCreateRefBasedOnAddr",
             Cat(address ? Cat("type=", Num(address->type), " length=", Num(address->length))
                         : std::string("null"),
                 " ", TextArg(label)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  // A null `bytes` is accepted with a length of 0, which makes `wanted` empty.
  if (address == nullptr || out == nullptr || (address->length != 0 && address->bytes == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::vector<uint8_t> wanted(address->bytes, address->bytes + address->length);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  // Checks the server as it stands now, since the table may predate an edit. A match whose printer
  // the world does not hold gives null, so the search goes on to the next server.
  auto printerAt = [&](const vesk::RegistryServer& server) -> const vesk::Printer* {
    if (server.type != kPrinterServerType || server.addressKind != address->type ||
        server.address != wanted) {
      return nullptr;
    }
    return world->FindPrinter(server.name);
  };
  // The servers that had this address when the table was made, in registry order; a server
  // changed since is checked again, and an address the table does not know is looked for
  // the slow way.
  const std::vector<const vesk::RegistryServer*>* known = RegistryAddresses::Of(*world).Find(address->type, wanted);
  if (known != nullptr) {
    for (const vesk::RegistryServer* server : *known) {
      if (const vesk::Printer* printer = printerAt(*server)) {
        *out = NewPrinterRef(accessor, printer->name);
        return 0;
      }
    }
  }
  // Also reached when the table knew the address but none of its servers passed. Say a server was
  // edited in place from address A to B: under A the table still offers it and printerAt refuses
  // it, and under B only this walk finds it.
  for (const vesk::Broker& broker : world->brokers) {
    for (const vesk::RegistryServer& server : broker.registry.servers) {
      if (const vesk::Printer* printer = printerAt(server)) {
        *out = NewPrinterRef(accessor, printer->name);
        return 0;
      }
    }
  }
  return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
}

// Lists either the printers with a directory name or those known by address alone; the two kinds
// share no printer. The records are complete before the first callback runs.
CvDPStatus CvDPPrtListGlobalPrinters(AccessorRef_T accessor, uint32_t scope, uint32_t nameKind,
                                     CvDPListCallback_T callback, void* context,
                                     CvDPRef_T filter) {
  CVDP_ENTER(accessor, "CvDPPrtListGlobalPrinters",
             Cat("scope=", Num(scope), " kind=", Num(nameKind), " filter=", RefArg(filter)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (callback == nullptr || scope != 0 ||
      (nameKind != kCvDPNameKindDirectory && nameKind != kCvDPNameKindAddress)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  FilterExpression expression;
  // Resolved once, before the world is walked, so a bad filter fails the call without any
  // callback.
  if (filter != nullptr) {
    if (uint32_t word = FilterOf(accessor, filter, &expression)) return CVDP_FAIL(accessor, word);
  }
  // Each record has its own allocation because an address record points into itself; storing the
  // records in the vector would move them as it grows.
  std::vector<std::unique_ptr<CvDPPrtGlobalListItem>> listed;
  {
    std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
    for (const vesk::Printer& p : world->printers) {
      if (nameKind == kCvDPNameKindDirectory ? p.directoryName.empty() : !p.directoryName.empty()) {
        continue;
      }
      if (nameKind == kCvDPNameKindAddress) {
        uint32_t type = 0;
        std::vector<uint8_t> bytes;
        // Only the existence of an address matters here, and a printer without one is left out.
        // FillInfo looks the address up again for the record.
        if (!RegistryAddress(*world, p.name, &type, &bytes)) continue;
      }
      if (filter != nullptr && !expression.Accepts(p.attributes)) continue;
      auto item = std::make_unique<CvDPPrtGlobalListItem>();
      FillInfo(*world, p, item.get());
      listed.push_back(std::move(item));
    }
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* { return listed[i].get(); }, callback, context);
}

// Lists the jobs that the job service holds for the printer. Filter conditions go to the service
// with the query, so the entries that come back need no further test here.
CvDPStatus CvDPPrtListJobs(AccessorRef_T accessor, CvDPRef_T printer, uint32_t flags,
                           CvDPRef_T filter, CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPPrtListJobs",
             Cat(RefArg(printer), " flags=", Num(flags), " filter=", RefArg(filter)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (callback == nullptr || flags > kCvDPListJobsRetained) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::vector<JobMatch> matches;
  if (filter != nullptr) {
    if (uint32_t word = FilterMatches(accessor, filter, &matches)) return CVDP_FAIL(accessor, word);
  }
  std::vector<JobEntry> entries;
  if (uint32_t word = TheJobService().ListJobs(live->name, flags, matches, &entries)) {
    return CVDP_SERVICE_FAIL(accessor, word);
  }
  // Everything the items point to, made before the first callback.
  struct Listed {
    std::u16string name;
    std::u16string owner;
    CvDPOid state{};
    CvDPPrtJobListItem item{};
  };
  // Sized once and not grown afterwards, so the state and text addresses handed out below stay put
  // through the whole listing.
  std::vector<Listed> listed(entries.size());
  CvDPOid states[5];
  const char* names[5] = {"pending", "held", "printing", "completed", "paused"};
  // The identifiers are parsed once for the whole call and not once per job. A word that does not
  // parse gives a zeroed identifier and does not fail the listing.
  for (int i = 0; i < 5; ++i) states[i] = ParseDotted(JobStateOid(names[i])).value_or(CvDPOid{});
  for (size_t i = 0; i < entries.size(); ++i) {
    const JobEntry& e = entries[i];
    Listed& l = listed[i];
    l.name = Utf16FromUtf8(e.name);
    l.owner = Utf16FromUtf8(e.owner);
    // A state word outside the table is listed as pending.
    l.state = states[0];
    for (int s = 0; s < 5; ++s) {
      if (vesk::NamesEqual(e.state, names[s])) l.state = states[s];
    }
    l.item.jobId = e.id;
    l.item.position = e.position;
    l.item.size = e.size;
    l.item.submissionTime = e.submitted;
  }
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& l = listed[i];
        // An empty name or owner still gets a valid pointer and a length of (0 + 1) * 2 = 2, the
        // terminator alone.
        l.item.jobName = {static_cast<uint32_t>((l.name.size() + 1) * 2), l.name.data()};
        l.item.owner = {static_cast<uint32_t>((l.owner.size() + 1) * 2), l.owner.data()};
        l.item.state = &l.state;
        return &l.item;
      },
      callback, context);
}
