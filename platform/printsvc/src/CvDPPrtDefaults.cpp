// The printer family's default objects, kept in the world printer's `defaultObjects`.
#include "printsvc/CvDPPrtDefaults.h"

#include <memory>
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
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

constexpr const char* kPlainSelector = "default";

// The world's text of a name-or-OID: the dotted OID (kind 1) or the name (kind 2); empty
// for anything else.
std::string NameOrOidKey(const CvDPNameOrOid& n) {
  // A null OID pointer gives an empty key, the same answer as an unknown kind, and the callers
  // treat an empty key as a bad argument.
  if (n.kind == kCvDPNameOrOidOid) return n.oid.oid != nullptr ? ToDotted(*n.oid.oid) : "";
  if (n.kind == kCvDPNameOrOidName) return Utf8FromText(n.name);
  return {};
}

// The selector as the world keeps it; nullopt for a selector the library refuses.
std::optional<std::string> SelectorKey(const CvDPMODSelector* s) {
  // The key built here is half of a default object's identity, next to its class, so a change to
  // its form would stop objects already in the world from being found.
  if (s == nullptr) return std::nullopt;
  std::string key;
  switch (s->kind) {
    case kCvDPMODSelectSettings:
      if (s->settings.form == kCvDPMODSettingsPlain) return std::string(kPlainSelector);
      if (s->settings.form != kCvDPMODSettingsNamed) return std::nullopt;
      key = Utf8FromText(s->settings.name);
      // Names are kept without the leading dot, so ".Draft" and "Draft" select the same object. A
      // name that is only a dot ends up empty and is refused below.
      if (!key.empty() && key.front() == '.') key.erase(0, 1);
      break;
    case kCvDPMODSelectNamed:
      key = NameOrOidKey(s->named);
      break;
    case kCvDPMODSelectAgent:
      key = Utf8FromText(s->agent);
      break;
    case kCvDPMODSelectInput:
      // Only the third word of the input value goes into the key, so words[2] == 4 gives
      // "input:4". CvDPPrtChangeMedia builds the same text from its input number, and the two must
      // stay alike.
      key = Cat("input:", Num(s->input.words[2]));
      break;
    default:
      return std::nullopt;
  }
  // Catches a null or empty name or OID from the branches above, so a returned key is never empty.
  if (key.empty()) return std::nullopt;
  return key;
}

// The world's record of a name-or-OID value (type 38) of `kind` whose key is `key`.
vesk::Value NameOrOidValue(uint32_t kind, const std::string& key) {
  vesk::Value value;
  value.type = kCvDPTypeNameOrOid;
  value.form = kind;
  (kind == kCvDPNameOrOidOid ? value.oid : value.text) = key;
  return value;
}

// Builds text for the call record only. A selector that SelectorKey refuses still shows its kind,
// with "?" in place of the key, so the refused call can be told apart from others.
std::string SelectorArg(const CvDPMODSelector* s) {
  if (s == nullptr) return "selector=null";
  std::optional<std::string> key = SelectorKey(s);
  return Cat("selector=", Num(s->kind), ":", key ? *key : std::string("?"));
}

std::string ClassArg(const CvDPOid* objectClass) {
  return Cat("class=", objectClass ? ToDotted(*objectClass) : std::string("null"));
}

// What every call starts with: the world's printer, the class and the selector as the
// world keeps them. Null printer with the failure recorded in *status.
struct Target {
  // Points into the world, which owns the printer. Callers test this field alone, since the class
  // and selector are filled in only together with it.
  vesk::Printer* printer = nullptr;
  std::string className;
  std::string selector;
};

// Checks in a fixed order: the reference, then the class and selector, then the printer in the
// world. A call that is wrong in several ways therefore reports the first of these.
Target Resolve(AccessorRef_T accessor, CvDPRef_T ref, const CvDPOid* objectClass,
               const CvDPMODSelector* selector, CvDPStatus* status) {
  Target t;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, status);
  if (live == nullptr) return t;
  std::optional<std::string> key = SelectorKey(selector);
  std::string className = objectClass ? ToDotted(*objectClass) : std::string();
  if (className.empty() || !key) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadArgument);
    return t;
  }
  vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return t;
  }
  // Filled in last, so a non-null printer guarantees a non-empty class and a non-empty selector.
  t.printer = printer;
  t.className = std::move(className);
  t.selector = std::move(*key);
  return t;
}

// Keeps a change if the world file takes it; otherwise puts `before` back. 0 or the word.
uint32_t Keep(vesk::Printer& printer, std::vector<vesk::DefaultObject> before) {
  // The edit is already in the printer when this runs, so the caller must have copied the list
  // before making it. Putting the old list back invalidates pointers to its objects, so none may
  // be used after a failure.
  if (uint32_t word = SaveWorldChanges()) {
    printer.defaultObjects = std::move(before);
    return word;
  }
  return 0;
}

}  // namespace

CvDPStatus CvDPPrtGetMODObjectAttrSet(AccessorRef_T accessor, CvDPRef_T ref,
                                      const CvDPOid* objectClass,
                                      const CvDPMODSelector* selector, CvDPOSRef_T oids,
                                      CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtGetMODObjectAttrSet",
             Cat(RefArg(ref), " ", ClassArg(objectClass), " ", SelectorArg(selector),
                 " oids=", RefArg(oids)));
  CvDPStatus status = 0;
  Target t = Resolve(accessor, ref, objectClass, selector, &status);
  if (t.printer == nullptr) return status;
  Session* session = SessionOf(accessor);
  CvDPOidSet* wanted = oids ? session->OidSets().Find(oids) : nullptr;
  if (out == nullptr || (oids != nullptr && wanted == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  const vesk::DefaultObject* object = t.printer->FindDefaultObject(t.className, t.selector);
  // A printer without such an object is reported as an error and not as an empty set, so callers
  // can tell a missing object from one without attributes.
  if (object == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoDefaultObject);
  auto set = std::make_unique<CvDPAttrSet>(session);
  if (uint32_t word = ReadAttributes(object->attributes, wanted, *set)) {
    return CVDP_FAIL(accessor, word);
  }
  *out = session->Sets().Add(std::move(set));
  return 0;
}

CvDPStatus CvDPPrtModifyMODObjectAttrs(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPOid* objectClass,
                                       const CvDPMODSelector* selector, CvDPASRef_T set,
                                       uint32_t modifyOperator) {
  CVDP_ENTER(accessor, "CvDPPrtModifyMODObjectAttrs",
             Cat(RefArg(ref), " ", ClassArg(objectClass), " ", SelectorArg(selector),
                 " set=", RefArg(set), " op=", Num(modifyOperator)));
  CvDPStatus status = 0;
  Target t = Resolve(accessor, ref, objectClass, selector, &status);
  if (t.printer == nullptr) return status;
  CvDPAttrSet* s = SessionOf(accessor)->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  vesk::DefaultObject* object = t.printer->FindDefaultObject(t.className, t.selector);
  if (object == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoDefaultObject);
  // Copies the whole list, since Keep restores the list and not a single object. Copying does not
  // move the live elements, so object stays valid for the write below.
  std::vector<vesk::DefaultObject> before = t.printer->defaultObjects;
  if (uint32_t word = WriteAttributes(*s, modifyOperator, object->attributes)) {
    return CVDP_FAIL(accessor, word);
  }
  if (uint32_t word = Keep(*t.printer, std::move(before))) return CVDP_FAIL(accessor, word);
  return 0;
}

CvDPStatus CvDPPrtCreateMODObject(AccessorRef_T accessor, CvDPRef_T ref,
                                  const CvDPOid* objectClass, const CvDPMODSelector* selector,
                                  CvDPASRef_T initial) {
  CVDP_ENTER(accessor, "CvDPPrtCreateMODObject",
             Cat(RefArg(ref), " ", ClassArg(objectClass), " ", SelectorArg(selector),
                 " set=", RefArg(initial)));
  CvDPStatus status = 0;
  Target t = Resolve(accessor, ref, objectClass, selector, &status);
  if (t.printer == nullptr) return status;
  CvDPAttrSet* s = initial ? SessionOf(accessor)->Sets().Find(initial) : nullptr;
  // A null handle means a new object without initial attributes, while a handle that finds no set
  // is an error.
  if (initial != nullptr && s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Keeps class and selector unique within a printer; the other calls look an object up by that
  // pair and expect a single match.
  if (t.printer->FindDefaultObject(t.className, t.selector) != nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrDefaultObjectExists);
  }
  // The object is completed off to the side and joins the printer only at the push_back, so a
  // failure while writing the initial attributes leaves the printer as it was.
  vesk::DefaultObject object;
  object.className = t.className;
  object.selector = t.selector;
  if (s != nullptr) {
    if (uint32_t word = WriteAttributes(*s, kCvDPASOpSetValues, object.attributes)) {
      return CVDP_FAIL(accessor, word);
    }
  }
  // An object chosen by name or OID also carries that choice as its own 4.0.0 attribute, unless
  // the initial set already supplied one. A name selector "A4" stores a value with the selector's
  // kind as form and "A4" as text.
  if (selector->kind == kCvDPMODSelectNamed) {
    const std::string nameKey = ToDotted(CvDPOwnOid(4, 0, 0));
    if (object.attributes.count(nameKey) == 0) {
      object.attributes[nameKey] = {NameOrOidValue(selector->named.kind, t.selector)};
    }
  }
  std::vector<vesk::DefaultObject> before = t.printer->defaultObjects;
  t.printer->defaultObjects.push_back(std::move(object));
  if (uint32_t word = Keep(*t.printer, std::move(before))) return CVDP_FAIL(accessor, word);
  return 0;
}

CvDPStatus CvDPPrtDeleteMODObject(AccessorRef_T accessor, CvDPRef_T ref,
                                  const CvDPOid* objectClass, const CvDPMODSelector* selector) {
  CVDP_ENTER(accessor, "CvDPPrtDeleteMODObject",
             Cat(RefArg(ref), " ", ClassArg(objectClass), " ", SelectorArg(selector)));
  CvDPStatus status = 0;
  Target t = Resolve(accessor, ref, objectClass, selector, &status);
  if (t.printer == nullptr) return status;
  vesk::DefaultObject* object = t.printer->FindDefaultObject(t.className, t.selector);
  if (object == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoDefaultObject);
  std::vector<vesk::DefaultObject> before = t.printer->defaultObjects;
  // Turns the pointer from FindDefaultObject into an index by subtracting the start of the array,
  // so an object in third place gives offset 2. This holds only while the list has not been
  // changed since the lookup.
  t.printer->defaultObjects.erase(t.printer->defaultObjects.begin() +
                                  (object - t.printer->defaultObjects.data()));
  if (uint32_t word = Keep(*t.printer, std::move(before))) return CVDP_FAIL(accessor, word);
  return 0;
}

CvDPStatus CvDPPrtListMODObjects(AccessorRef_T accessor, CvDPRef_T ref,
                                 const CvDPOid* objectClass, CvDPListCallback_T callback,
                                 void* context) {
  CVDP_ENTER(accessor, "CvDPPrtListMODObjects", Cat(RefArg(ref), " ", ClassArg(objectClass)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  // There is no selector here: objects of the class are listed whatever their selector, so
  // Resolve, which demands one, cannot be used.
  std::string className = objectClass ? ToDotted(*objectClass) : std::string();
  if (className.empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  // A snapshot: the callback may change the printer's default objects while it runs.
  std::vector<vesk::AttributeMap> objects;
  for (const vesk::DefaultObject& d : printer->defaultObjects) {
    if (d.className == className) objects.push_back(d.attributes);
  }
  Session* session = SessionOf(accessor);
  CvDPASRef_T current = nullptr;
  // The item function can only return a handle or null, so the reason for a failed read is kept
  // here until the listing has ended.
  uint32_t readWord = 0;
  CvDPStatus result = RunListing(
      accessor, static_cast<uint32_t>(objects.size()),
      [&](uint32_t i) -> void* {
        // The previous item's set goes once its callback is done (unless it released it).
        session->Sets().Take(current);
        // Cleared before the read, so that after a failed read the final Take is not given the
        // handle of a set that is already gone.
        current = nullptr;
        auto set = std::make_unique<CvDPAttrSet>(session);
        // A null filter reads all attributes of the object. The source is the snapshot, so index i
        // stays right even if the callback deletes objects from the printer.
        if (uint32_t word = ReadAttributes(objects[i], nullptr, *set)) {
          readWord = word;
          return nullptr;
        }
        current = session->Sets().Add(std::move(set));
        return current;
      },
      callback, context);
  // The last item has no successor to release its set, so that happens here, however the listing
  // ended.
  session->Sets().Take(current);
  // A failure from the listing itself takes precedence; the read error is reported only when
  // RunListing returned 0.
  if (result == 0 && readWord != 0) return CVDP_FAIL(accessor, readWord);
  return result;
}

// Sets or clears the medium of one input by editing the default object for that input, creating
// the object if there is none. A null medium clears it.
CvDPStatus CvDPPrtChangeMedia(AccessorRef_T accessor, CvDPRef_T ref, uint32_t input,
                              const CvDPNameOrOid* medium) {
  CVDP_ENTER(accessor, "CvDPPrtChangeMedia",
             Cat(RefArg(ref), " input=", Num(input), " medium=",
                 medium ? NameOrOidKey(*medium) : std::string("none")));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  bool reported = false;
  auto inputs = printer->attributes.find(ToDotted(CvDPOwnOid(3, 2, 64)));
  if (inputs != printer->attributes.end()) {
    for (const vesk::Value& v : inputs->second) {
      // The input must be one the printer lists in its own 3.2.64 attribute, where the third word
      // of a type 88 value is compared with the number. The size test comes first so that shorter
      // values are skipped and not read past their end.
      if (v.type == 88 && v.words.size() > 2 && v.words[2] == input) reported = true;
    }
  }
  const std::string key = medium ? NameOrOidKey(*medium) : std::string();
  // A null medium is a valid request to clear, but a medium that yields no key is refused, so the
  // two have to be told apart here.
  if (!reported || (medium != nullptr && key.empty())) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  const std::string className = ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrInputDefaults));
  // Has the form SelectorKey gives an input selector, so input 2 becomes "input:2" and the object
  // can also be reached through the calls that take a selector.
  const std::string selector = Cat("input:", Num(input));
  const std::string mediumKey = ToDotted(*CvDPAttrTableOid(accessor, kCvDPAttrMediumName));
  // Taken before the object may be created, so a failed save also takes back an object that was
  // added only for this call.
  std::vector<vesk::DefaultObject> before = printer->defaultObjects;
  vesk::DefaultObject* object = printer->FindDefaultObject(className, selector);
  if (object == nullptr) {
    printer->defaultObjects.push_back({className, selector, {}});
    // The pointer is taken after the push_back, which may move the elements of the list.
    object = &printer->defaultObjects.back();
  }
  if (medium == nullptr) {
    // Only the medium name goes; the object and its other attributes stay.
    object->attributes.erase(mediumKey);
  } else {
    object->attributes[mediumKey] = {NameOrOidValue(medium->kind, key)};
  }
  if (uint32_t word = Keep(*printer, std::move(before))) return CVDP_FAIL(accessor, word);
  return 0;
}
