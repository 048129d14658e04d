/*
 * Turns the names of brokers, printers and managers into session references, lists those names,
 * and reads or changes the directory attributes behind a reference. A reference keeps a type, a
 * name and the world's generation rather than a pointer, so each attribute call finds the
 * directory object again through DirectoryObjectOf. Reads build an attribute set that the session
 * then owns. Changes are worked out on a copy and put back if the world cannot be saved.
 */
#include "printsvc/CvDPNSrv.h"

#include <algorithm>
#include <string>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "KnownIdentifiers.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "OidSet.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorldValues.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {
// Guards both the creation of references and the listing, so a type outside these three is refused
// before the world is searched.
bool KnownType(uint32_t type) {
  return type == kCvDPNSrvBroker || type == kCvDPNSrvPrinter || type == kCvDPNSrvManager;
}
}  // namespace

CvDPStatus CvDPNSrvCreateRef(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                             const CvDPText* name, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNSrvCreateRef", Cat("type=", Num(type), " ", TextArg(name)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (name == nullptr || out == nullptr || !KnownType(type)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // The reference takes the name the search returns and not the caller's text, so later lookups
  // use the name as the search gave it.
  std::optional<std::string> found = FindServiceObject(*vesk::CurrentWorld(), type, TextView(*name));
  if (!found) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  CvDPRef proto;
  proto.kind = kCvDPRefNameService;
  proto.objectType = type;
  proto.name = *found;
  // Ties the reference to the world as it is now; a reference with another generation can then be
  // told apart as stale.
  proto.generation = vesk::WorldGeneration();
  *out = NewRef(*session, std::move(proto));
  return 0;
}

CvDPStatus CvDPNSrvReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPNSrvReleaseRef", kCvDPRefNameService, ref);
}

CvDPStatus CvDPNSrvDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPNSrvDestroyRef", kCvDPRefNameService, ref);
}

CvDPStatus CvDPNSrvListObjects(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                               CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNSrvListObjects", Cat("type=", Num(type)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!KnownType(type)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // The names are collected before the first callback, so the listing walks its own copy and not
  // the world.
  std::vector<std::u16string> names = ListServiceObjects(*vesk::CurrentWorld(), type);
  return ListTexts(accessor, names, callback, context);
}

CvDPStatus CvDPNSrvGetNativeLodeContext(AccessorRef_T accessor, CvDSContext_T* context) {
  CVDP_ENTER(accessor, "CvDPNSrvGetNativeLodeContext", "");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (context == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // The caller gets the general directory error as the status, while the directory's own number
  // travels in the accessor's detail word.
  if (int32_t status = session->DirectoryContext(context)) {
    CvDPStatus s = CVDP_FAIL(accessor, kCvDPErrDirectoryRead);
    accessor->detailWord1 = status;  // the directory's own status, for the error text
    return s;
  }
  return 0;
}

namespace {

// The directory object behind a live name-service reference; null with the failure
// recorded (kCvDPErrDirectoryRead for an object that has none).
vesk::DirectoryObject* DirectoryObjectOf(AccessorRef_T accessor, CvDPRef_T ref,
                                         vesk::World& world, CvDPStatus* status,
                                         CvDPRef** liveOut = nullptr) {
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefNameService, ref, status);
  if (live == nullptr) return nullptr;
  // Set before the directory lookup, so the caller has the reference even when null is returned
  // for want of a directory object.
  if (liveOut != nullptr) *liveOut = live;
  // Stays empty when the object has no directory name; the search is then skipped and the result
  // is the same failure as for a name that is not found.
  std::string directoryName;
  DirectoryNameOf(world, live->objectType, live->name, &directoryName);
  vesk::DirectoryObject* object =
      directoryName.empty() ? nullptr : world.FindDirectoryObject(directoryName);
  if (object == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrDirectoryRead);
  return object;
}

// A manager's state as its directory object shows it: the service's state identifiers.
CvDPOid ManagerStateOid(const std::string& state) {
  // The last arc carries the state: 1 for running, 0 for loading or starting, and 2 for all other
  // text, an empty state included.
  if (NamesEqual16(Utf16FromUtf8(state), u"running")) return CvDPServiceOid(1, 9, 1);
  if (NamesEqual16(Utf16FromUtf8(state), u"loading") ||
      NamesEqual16(Utf16FromUtf8(state), u"starting")) {
    return CvDPServiceOid(1, 9, 0);
  }
  return CvDPServiceOid(1, 9, 2);
}

}  // namespace

CvDPStatus CvDPNSrvObjGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                      CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNSrvObjGetAttributeSet", Cat(RefArg(ref), " oids=", RefArg(oids)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  // A null handle means no filter, so all known attributes are returned. A handle that is given
  // but not found in the session is a bad argument and does not fall back to returning everything.
  CvDPOidSet* wanted = oids ? session->OidSets().Find(oids) : nullptr;
  if (out == nullptr || (oids != nullptr && wanted == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // Held to the end of the function because the object and the manager found below belong to this
  // world.
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  CvDPRef* live = nullptr;
  vesk::DirectoryObject* object = DirectoryObjectOf(accessor, ref, *world, &status, &live);
  if (object == nullptr) return status;
  auto set = std::make_unique<CvDPAttrSet>(session);
  for (const auto& [name, values] : object->attributes) {
    // Directory names without a known identifier, or whose identifier is not an attribute, are
    // left out, since a set is keyed by OID.
    const KnownIdentifier* id = FindKnownIdentifierByText(Utf16FromUtf8(name));
    if (id == nullptr || !id->attribute || (wanted != nullptr && !wanted->Contains(id->oid))) {
      continue;
    }
    // Added before its values are converted, so an attribute stays in the set even when none of
    // its values can be.
    SetAttribute* attribute = set->Add(id->oid, kCvDPASOpDefault);
    for (const vesk::DirectoryValue& v : values) {
      auto node = std::make_unique<ValueNode>();
      if (FromDirectoryValue(v, id->valueType, world->tree, &node->value) != 0) continue;
      // Counts the values kept so far, which leaves no gaps: if the second of three values fails
      // to convert, the other two get indexes 0 and 1.
      node->index = attribute->values.size();
      attribute->values.push_back(std::move(node));
    }
  }
  // The manager's state is the running service's, unless its directory object says more.
  const CvDPOid* state = CvDPAttrTableOid(accessor, kCvDPAttrManagerState);
  const vesk::Manager* manager =
      live->objectType == kCvDPNSrvManager ? world->FindManager(live->name) : nullptr;
  // A state from the directory object wins, and the caller's filter applies to this added value as
  // it does to the others.
  if (manager != nullptr && state != nullptr && set->Find(*state) == nullptr &&
      (wanted == nullptr || wanted->Contains(*state))) {
    CvDPOid value = ManagerStateOid(manager->state);
    CvDPAttributeValue v{};
    v.type = kCvDPTypeOid;
    // The size is the OID's length plus two, so a length of 11 gives 13.
    v.oid = {value.length + 2u, &value};
    set->AddValue(*set->Add(*state, kCvDPASOpDefault), v);
  }
  *out = session->Sets().Add(std::move(set));
  return 0;
}

// All attributes succeed or none do: the operations run on a copy of the attribute map, and an
// early return leaves the directory object as it was. The object changes just before the save,
// with the old map kept for putting back.
CvDPStatus CvDPNSrvModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                               uint32_t modifyOperator) {
  CVDP_ENTER(accessor, "CvDPNSrvModifyAttrs",
             Cat(RefArg(ref), " set=", RefArg(set), " op=", Num(modifyOperator)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  CvDPAttrSet* s = session->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::DirectoryObject* object = DirectoryObjectOf(accessor, ref, *world, &status);
  if (object == nullptr) return status;
  // Operators 0 to 3 are accepted. The test comes after the reference is resolved, so a bad
  // reference is reported ahead of a bad operator.
  if (modifyOperator > 3) return CVDP_FAIL(accessor, kCvDPErrBadOperation);
  vesk::DirectoryAttributeMap result = object->attributes;
  for (const auto& attribute : s->attributes) {
    const KnownIdentifier* id = FindKnownIdentifier(attribute->oid);
    if (id == nullptr || !id->attribute) return CVDP_FAIL(accessor, kCvDPErrNotDescribed);
    const std::string name = Utf8FromUtf16(id->text);
    auto existing = result.find(name);
    // New values take the syntax of the attribute's first stored value, so that they match what is
    // there. An attribute that is missing or has no values gives 0. The lookup uses the working
    // copy, so it sees what earlier attributes in the same set did.
    uint32_t syntax = existing != result.end() && !existing->second.empty()
                          ? existing->second.front().syntax
                          : 0;
    std::vector<vesk::DirectoryValue> values;
    for (const auto& node : attribute->values) {
      vesk::DirectoryValue v;
      if (uint32_t word = ToDirectoryValue(node->value, syntax, &v)) {
        return CVDP_FAIL(accessor, word);
      }
      values.push_back(std::move(v));
    }
    // The attribute's own operation and the operator of the whole call are settled into one here,
    // separately for each attribute.
    uint32_t operation = EffectiveOperation(attribute->operation, modifyOperator);
    if (uint32_t word = ApplyOperation(result, name, operation, std::move(values))) {
      return CVDP_FAIL(accessor, word);
    }
  }
  // Moved and not copied, so between this line and the next the object has no usable attributes;
  // nothing may return in between.
  vesk::DirectoryAttributeMap before = std::move(object->attributes);
  object->attributes = std::move(result);
  if (uint32_t word = SaveWorldChanges()) {
    object->attributes = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

// Returns 0 for equal names and -1 for different ones. The -1 is an answer and not an error, so no
// failure is recorded for it; a missing or empty object name is recorded as a bad argument.
CvDPStatus CvDPNSrvCompareLodeObjectNames(AccessorRef_T accessor, const CvDPText* tree,
                                          const CvDPText* first, const CvDPText* second) {
  CVDP_ENTER(accessor, "CvDPNSrvCompareLodeObjectNames",
             Cat(TextArg(tree), " ", TextArg(first), " ", TextArg(second)));
  if (first == nullptr || second == nullptr || TextView(*first).empty() ||
      TextView(*second).empty()) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // A null or empty tree skips this test. A tree other than the world's own makes the names differ
  // whatever they are.
  if (tree != nullptr && !TextView(*tree).empty() &&
      !NamesEqual16(TextView(*tree), Utf16FromUtf8(vesk::CurrentWorld()->tree))) {
    return -1;
  }
  // Compares normalized keys, so spellings that NameKey maps to one key count as equal.
  return NameKey(TextView(*first)) == NameKey(TextView(*second)) ? 0 : -1;
}
