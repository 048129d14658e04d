#include "printer/PrinterConfigSupported.h"

#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterSupportedMedia.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kSupportedChoices = CvDPOwnOid(3, 2, 36);
constexpr CvDPOid kSupportedMedia = CvDPOwnOid(3, 0, 21);

// Where one listing puts its texts, and which attribute enumeration values belong to.
struct TextTarget {
  const CvDPOid* attribute;
  HeyList* list;
};

int32_t AddListedText(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  const auto* target = static_cast<const TextTarget*>(context);
  // The closing call carries no item; AddValueText adds nothing for it.
  return AddValueText(accessor, target->attribute,
                      static_cast<const CvDPAttributeValue*>(item), target->list);
}

}  // namespace

namespace vesk::printer {

int32_t ListValueTexts(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                       HeyList* list) {
  TextTarget target{attribute, list};
  const uint32_t wordBefore = accessor->errorWord;
  int32_t status = CvDPASListAttrValues(accessor, set, attribute, AddListedText, &target);
  if (status != 0 && accessor->errorWord == kCvDPErrAttributeAbsent) {
    // An attribute the agent never set is an empty list; take the absence word back.
    accessor->errorWord = wordBefore;
    return 0;
  }
  return status;
}

}  // namespace vesk::printer

PrinterConfigSupported::PrinterConfigSupported(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor),
      printerRef(printerRef),
      supportedChoices(accessor),
      supportedMedia(accessor) {
  valid = Read() == 0 ? 1 : 0;
}

int32_t PrinterConfigSupported::Read() {
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(2, {&kSupportedChoices, &kSupportedMedia})) return status;
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  if (int32_t status = ListValueTexts(accessor, set.get(), &kSupportedChoices,
                                      &supportedChoices)) {
    return status;
  }
  return ListValueTexts(accessor, set.get(), &kSupportedMedia, &supportedMedia);
}
