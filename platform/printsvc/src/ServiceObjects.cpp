/*
 * Resolves names of printers, managers and brokers to objects of the world, and makes, checks,
 * describes and releases the session's references to them. Look-ups go through name tables kept
 * with the world, which are rebuilt when the generation or the object vector changes; a hit is
 * checked against the object itself before it is used. A reference stores the service name and the
 * generation it was made in, and LiveServiceRef tests both again before the reference is used.
 */
#include "ServiceObjects.h"

#include <cstring>
#include <exception>
#include <memory>
#include <unordered_map>

#include "CallGate.h"
#include "ObjectRef.h"
#include "Session.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc {
namespace {

// Matches either name of an object. `key` must already have been through NameKey, since only the
// object's side is converted here. An empty directory name is skipped, so it cannot match
// anything.
template <class T>
bool Named(const T& o, const std::u16string& key) {
  return NameKey(Utf16FromUtf8(o.name)) == key ||
         (!o.directoryName.empty() && NameKey(Utf16FromUtf8(o.directoryName)) == key);
}

// Gives the service name of the first match, even when it was the directory name that matched.
template <class T>
std::optional<std::string> Walk(const std::vector<T>& objects, const std::u16string& key) {
  for (const T& o : objects) {
    if (Named(o, key)) return o.name;
  }
  return std::nullopt;
}

// The printers, managers and brokers of a world by the keys of their service and directory
// names, each key at the first object that has it. Names are keyed once a world generation
// rather than once an object at every look-up.
class ServiceNames : public WorldIndex {
 public:
  // The kept tables of `world` (made there the first time).
  static ServiceNames& Of(const World& world) {
    constexpr auto kSlot = WorldIndexes::Slot::kServiceNames;
    // The cast is right only while this slot holds a ServiceNames, the type stored below.
    auto* names = static_cast<ServiceNames*>(world.indexes.Get(kSlot));
    if (names == nullptr) {
      auto fresh = std::make_unique<ServiceNames>();
      // The plain pointer is taken before ownership moves to the world's index store, because
      // `fresh` is null after the move.
      names = fresh.get();
      world.indexes.Keep(kSlot, std::move(fresh));
    }
    return *names;
  }

  template <class T>
  std::optional<std::string> Find(const std::vector<T>& objects, uint64_t generation,
                                  const std::u16string& key) {
    const Table& table = Current(objects, generation);
    auto found = table.byKey.find(key);
    if (found == table.byKey.end()) return std::nullopt;
    // The position is in range because Current has just matched the table to this vector's size.
    const T& o = objects[found->second];
    // A name changed in place without telling the world: look the slow way.
    if (!Named(o, key)) return Walk(objects, key);
    return o.name;
  }

  // The object whose service name is exactly `serviceName`, or null.
  template <class T>
  const T* Exact(const std::vector<T>& objects, uint64_t generation, const std::string& serviceName) {
    const Table& table = Current(objects, generation);
    auto found = table.byName.find(serviceName);
    // The name is compared again because the table may be older than a rename. The pointer
    // returned leads into the vector, so it is good only until the vector changes.
    if (found != table.byName.end() && objects[found->second].name == serviceName) return &objects[found->second];
    if (found == table.byName.end()) return nullptr;
    for (const T& o : objects) {  // renamed in place: the slow way
      if (o.name == serviceName) return &o;
    }
    return nullptr;
  }

 private:
  // Positions in one object vector, by name, with the three stamps that tell whether they still
  // fit it. The starting generation of UINT64_MAX makes the first use build the table, even for an
  // empty vector, whose size and data could otherwise match the defaults.
  struct Table {
    uint64_t generation = UINT64_MAX;
    size_t size = 0;
    const void* data = nullptr;
    std::unordered_map<std::u16string, size_t> byKey;
    std::unordered_map<std::string, size_t> byName;
  };
  template <class T>
  const Table& Current(const std::vector<T>& objects, uint64_t generation) {
    Table& table = TableOf(objects);
    // Size and address are compared as well as the generation, so a vector that grew or was
    // reallocated under the same generation also causes a rebuild.
    if (table.generation == generation && table.size == objects.size() && table.data == objects.data()) {
      return table;
    }
    table.byKey.clear();
    table.byName.clear();
    // An object adds at most two keys, its service and its directory name, so 50 printers reserve
    // room for 100.
    table.byKey.reserve(objects.size() * 2);
    table.byName.reserve(objects.size());
    for (size_t at = 0; at < objects.size(); ++at) {
      const T& o = objects[at];
      table.byName.emplace(o.name, at);
      // emplace keeps an existing entry, so the earliest object wins, as in Walk. If object 0 has
      // the directory name X and object 1 the service name X, key X leads to object 0.
      table.byKey.emplace(NameKey(Utf16FromUtf8(o.name)), at);
      if (!o.directoryName.empty()) table.byKey.emplace(NameKey(Utf16FromUtf8(o.directoryName)), at);
    }
    table.generation = generation;
    table.size = objects.size();
    table.data = objects.data();
    return table;
  }
  // The element type picks the table, so positions of printers, managers and brokers are never
  // mixed. A further kind of object needs its own overload and table.
  Table& TableOf(const std::vector<Printer>&) { return printers_; }
  Table& TableOf(const std::vector<Manager>&) { return managers_; }
  Table& TableOf(const std::vector<Broker>&) { return brokers_; }
  Table printers_, managers_, brokers_;
};

template <class T>
std::optional<std::string> FindIn(const World& world, const std::vector<T>& objects,
                                  std::u16string_view name) {
  std::u16string key = NameKey(name);
  // A name whose key is empty is refused before any table is consulted.
  if (key.empty()) return std::nullopt;
  return ServiceNames::Of(world).Find(objects, world.indexes.Generation(), key);
}

// True with an empty `*out` means that the object exists but has no directory name. False means
// that it does not exist, and `*out` is left alone.
template <class T>
bool DirectoryNameIn(const World& world, const std::vector<T>& objects, const std::string& serviceName,
                     std::string* out) {
  const T* o = ServiceNames::Of(world).Exact(objects, world.indexes.Generation(), serviceName);
  if (o == nullptr) return false;
  *out = o->directoryName;
  return true;
}

// Keeps the world's order and gives each object once, under its directory name where it has one.
template <class T>
std::vector<std::u16string> NamesIn(const std::vector<T>& objects) {
  std::vector<std::u16string> out;
  for (const T& o : objects) {
    out.push_back(Utf16FromUtf8(o.directoryName.empty() ? o.name : o.directoryName));
  }
  return out;
}

}  // namespace

// 0 stands for a kind without a service object behind it; LiveServiceRef skips the existence test
// for a reference with that type.
uint32_t ObjectTypeOfKind(uint32_t kind) {
  switch (kind) {
    case kCvDPRefPrinter: return kCvDPNSrvPrinter;
    case kCvDPRefManager: return kCvDPNSrvManager;
    case kCvDPRefBroker: return kCvDPNSrvBroker;
    default: return 0;
  }
}

// Accepts a service or directory name and gives back the service name, the form that references
// store and DirectoryNameOf expects.
std::optional<std::string> FindServiceObject(const World& world, uint32_t objectType,
                                             std::u16string_view name) {
  switch (objectType) {
    case kCvDPNSrvPrinter: return FindIn(world, world.printers, name);
    case kCvDPNSrvManager: return FindIn(world, world.managers, name);
    case kCvDPNSrvBroker: return FindIn(world, world.brokers, name);
    default: return std::nullopt;
  }
}

// Compares the service name exactly, not by key. The return value doubles as the test of whether
// the object still exists, which is how LiveServiceRef uses it.
bool DirectoryNameOf(const World& world, uint32_t objectType, const std::string& serviceName,
                     std::string* directoryName) {
  switch (objectType) {
    case kCvDPNSrvPrinter: return DirectoryNameIn(world, world.printers, serviceName, directoryName);
    case kCvDPNSrvManager: return DirectoryNameIn(world, world.managers, serviceName, directoryName);
    case kCvDPNSrvBroker: return DirectoryNameIn(world, world.brokers, serviceName, directoryName);
    default: return false;
  }
}

std::vector<std::u16string> ListServiceObjects(const World& world, uint32_t objectType) {
  switch (objectType) {
    case kCvDPNSrvPrinter: return NamesIn(world.printers);
    case kCvDPNSrvManager: return NamesIn(world.managers);
    case kCvDPNSrvBroker: return NamesIn(world.brokers);
    default: return {};
  }
}

// Turns a failed save into an error word, so the exception does not travel on into the caller.
// Nothing is recorded on an accessor here; that is left to the caller.
uint32_t SaveWorldChanges() {
  try {
    SaveCurrentWorld();
  } catch (const std::exception&) {
    return kCvDPErrNoConnection;
  }
  return 0;
}

// On failure it returns null and sets `*status`; on success it leaves `*status` alone, so callers
// start it at 0. A kind of 0 accepts a reference of any kind. The session keeps ownership of the
// result.
CvDPRef* LiveServiceRef(AccessorRef_T accessor, uint32_t kind, CvDPRef_T ref,
                        CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPRef* live = session->Refs().Find(ref);
  std::string directoryName;
  // Service objects must still exist; references of other kinds (jobs, documents,
  // profiles) are checked by their own families.
  if (live == nullptr || (kind != 0 && live->kind != kind) ||
      live->generation != WorldGeneration() ||
      (live->objectType != 0 &&
       !DirectoryNameOf(*CurrentWorld(), live->objectType, live->name, &directoryName))) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  return live;
}

CvDPStatus CreateServiceRefByFQN(AccessorRef_T accessor, const char* call, uint32_t kind,
                                 const CvDPFullName* name, CvDPRef_T* out) {
  // Built before the arguments are checked because the call entry below shows it; a null name
  // becomes empty text instead of being read.
  std::u16string_view text =
      name && name->name ? std::u16string_view(name->name) : std::u16string_view();
  CVDP_ENTER(accessor, call, Cat("\"", Utf8FromUtf16(text), "\""));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (name == nullptr || name->name == nullptr || out == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::shared_ptr<World> world = CurrentWorld();
  // The second part names the tree. When it is missing or empty the tree is not checked; otherwise
  // it must be this world's tree, or the object counts as not found.
  if (name->secondPart != nullptr && name->secondPart[0] != 0 &&
      !NamesEqual16(name->secondPart, Utf16FromUtf8(world->tree))) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  uint32_t objectType = ObjectTypeOfKind(kind);
  std::optional<std::string> found = FindServiceObject(*world, objectType, text);
  if (!found) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  CvDPRef proto;
  proto.kind = kind;
  proto.objectType = objectType;
  // The service name found, not the caller's text, which may have been the directory name or
  // spelled differently.
  proto.name = *found;
  proto.generation = WorldGeneration();
  *out = NewRef(*session, std::move(proto));
  return 0;
}

CvDPStatus ReleaseServiceRef(AccessorRef_T accessor, const char* call, uint32_t kind,
                             CvDPRef_T* ref) {
  CVDP_ENTER(accessor, call, ref ? RefArg(*ref) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (ref == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Releasing a null reference succeeds and does nothing. As a successful release sets the
  // caller's variable to null, a second release through the same variable ends here.
  if (*ref == nullptr) return 0;
  CvDPRef* live = session->Refs().Find(*ref);
  // Only this family's references; a reference of its world's past is still freed.
  if (live == nullptr || live->kind != kind) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  ReleaseRef(*session, *ref);
  *ref = nullptr;
  return 0;
}

CvDPStatus ValidateServiceRef(AccessorRef_T accessor, const char* call, uint32_t kind,
                              CvDPRef_T ref) {
  CVDP_ENTER(accessor, call, RefArg(ref));
  CvDPStatus status = 0;
  // The returned pointer is not needed: the status stays 0 for a live reference and holds the
  // failure otherwise.
  LiveServiceRef(accessor, kind, ref, &status);
  return status;
}

// Packs the record and its texts into one caller buffer. With the name "Lobby" and the tree "ACME"
// it needs the record plus 12 and 10 bytes, terminators included. The record's pointers lead into
// that same buffer, so it must stay in place while they are used. When it is too small nothing is
// written.
bool FillFullName(std::u16string_view name, std::u16string_view tree, bool withTree,
                  CvDPFullName* buffer, size_t bufferSize) {
  size_t needed = sizeof(CvDPFullName) + (name.size() + 1) * sizeof(char16_t) +
                  (withTree ? (tree.size() + 1) * sizeof(char16_t) : 0);
  if (bufferSize < needed) return false;
  // The characters follow the record in the caller's buffer.
  auto* chars = reinterpret_cast<char16_t*>(reinterpret_cast<char*>(buffer) + sizeof(CvDPFullName));
  std::memcpy(chars, name.data(), name.size() * sizeof(char16_t));
  chars[name.size()] = 0;
  buffer->word = 0;
  buffer->name = chars;
  buffer->secondPart = nullptr;
  if (withTree) {
    char16_t* second = chars + name.size() + 1;
    std::memcpy(second, tree.data(), tree.size() * sizeof(char16_t));
    second[tree.size()] = 0;
    buffer->secondPart = second;
  }
  return true;
}

CvDPStatus GetServiceFQN(AccessorRef_T accessor, const char* call, uint32_t kind, CvDPRef_T ref,
                         CvDPFullName* buffer, uint32_t bufferSize) {
  CVDP_ENTER(accessor, call, Cat(RefArg(ref), " size=", Num(bufferSize)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kind, ref, &status);
  if (live == nullptr) return status;
  if (buffer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<World> world = CurrentWorld();
  std::string directoryName;
  // The result can be ignored: if nothing is found, `directoryName` stays empty and the service
  // name is used below.
  DirectoryNameOf(*world, live->objectType, live->name, &directoryName);
  std::u16string name = Utf16FromUtf8(directoryName.empty() ? live->name : directoryName);
  // The tree goes only with a directory name; a plain service name is returned with a null second
  // part.
  std::u16string tree = directoryName.empty() ? std::u16string() : Utf16FromUtf8(world->tree);
  if (!FillFullName(name, tree, !directoryName.empty(), buffer, bufferSize)) {
    return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  }
  return 0;
}

}  // namespace vesk::printsvc
