// Associating directory printer objects with a printer agent.
#include <algorithm>
#include <string>

#include "CallGate.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "ServiceObjects.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// The agent keeps the name without the leading dot the library shows.
std::u16string StoredName(const CvDPFullName* object) {
  // A null object or a null name becomes an empty string, which ChangeAssociation refuses as a bad
  // argument.
  if (object == nullptr || object->name == nullptr) return {};
  std::u16string_view name = object->name;
  // Only one dot is dropped: ".lp1.sales" becomes "lp1.sales", and a lone "." becomes empty and is
  // refused.
  if (!name.empty() && name.front() == u'.') name.remove_prefix(1);
  return std::u16string(name);
}

// Adds or removes one qualified name in the printer's own 3.2.67 attribute and saves the world;
// the two public calls differ only in the add flag.
CvDPStatus ChangeAssociation(AccessorRef_T accessor, CvDPRef_T ref, const CvDPFullName* object,
                             bool add) {
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  const std::u16string name = StoredName(object);
  if (name.empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* printer = world->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  const std::string key = ToDotted(CvDPOwnOid(3, 2, 67));
  vesk::AttributeMap before = printer->attributes;
  // The subscript creates an empty list when the attribute is absent, which is why the refusal
  // below also restores the earlier map.
  std::vector<vesk::Value>& values = printer->attributes[key];
  auto found = std::find_if(values.begin(), values.end(), [&](const vesk::Value& v) {
    return v.type == kCvDPTypeQualifiedName && NamesEqual16(Utf16FromUtf8(v.text), name);
  });
  // Refuses both pointless changes at once: adding a name that is already there (true == true) and
  // removing one that is not (false == false). Past this line, found is a real element whenever
  // add is false.
  if (add == (found != values.end())) {
    printer->attributes = std::move(before);
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  if (add) {
    vesk::Value v;
    v.type = kCvDPTypeQualifiedName;
    v.form = 1;
    v.text = Utf8FromUtf16(name);
    values.push_back(std::move(v));
  } else {
    values.erase(found);
    // Removing the last name drops the whole attribute, so no empty list is saved. The values
    // reference is dead after this and must not be used.
    if (values.empty()) printer->attributes.erase(key);
  }
  if (uint32_t word = SaveWorldChanges()) {
    printer->attributes = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

}  // namespace

CvDPStatus CvDPPrtAddPrinterObjToPA(AccessorRef_T accessor, CvDPRef_T ref,
                                    const CvDPFullName* object) {
  CVDP_ENTER(accessor, "CvDPPrtAddPrinterObjToPA", RefArg(ref));
  return ChangeAssociation(accessor, ref, object, true);
}

CvDPStatus CvDPPrtRemovePrinterObjFromPA(AccessorRef_T accessor, CvDPRef_T ref,
                                         const CvDPFullName* object) {
  CVDP_ENTER(accessor, "CvDPPrtRemovePrinterObjFromPA", RefArg(ref));
  return ChangeAssociation(accessor, ref, object, false);
}
