/*
 * Lets the user pick a default driver for each platform and writes the changes to the printer. One
 * platform index ties together the names, icons, platform codes, driver lists and recorded
 * defaults. SetupWindow fills the lists, has ReadDefaults record the printer's present defaults,
 * and sets the selections from them. UpdatePlatformView shows the list of the platform chosen in
 * the icon view. CanClose compares the selections with the recorded defaults, writes the
 * differences and records them, so defaultNames and defaultValues are the state that reading and
 * writing share.
 */
#include "config_dialogs/TDefaultDriversTabDialog.h"

#include <new>
#include <string>

#include "attributes/RefHelpers.h"
#include "config_dialogs/ConfigText.h"
#include "controls/NIconView.h"
#include "core/Memory.h"
#include "core/StringCompare.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "install/ResourceListBox.h"
#include "module/ModuleState.h"
#include "notify/NotifyMessages.h"
#include "owl/GdiObject.h"
#include "owl/Icon.h"
#include "owl/Module.h"
#include "owl/Static.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAUtil.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPRes.h"

namespace {

constexpr uint32_t kNoMemory = 4632;
constexpr uint32_t kNoDriver = 4621;
constexpr uint32_t kCannotSave = 4675;
constexpr const char* kPlatformNames[TDefaultDriversTabDialog::kPlatformCount] = {
    "Win 3.x", "Win 95/98", "Win NT4", "Win 2000"};
constexpr int kPlatformIcons[TDefaultDriversTabDialog::kPlatformCount] = {538, 539, 540, 541};

// The printer's default drivers as its own attribute 3.2.29.
constexpr CvDPOid kDefaultDriversOid = CvDPOwnOid(3, 2, 29);

// Maps a platform code to its index. The -1 makes ReadDefaults pass over a platform that has no
// list here, and CanClose then leaves that value on the printer alone.
int PlatformIndex(uint32_t code) {
  for (int i = 0; i < TDefaultDriversTabDialog::kPlatformCount; ++i) {
    if (TDefaultDriversTabDialog::kPlatformCodes[i] == code) return i;
  }
  return -1;
}

// The handles Apply makes, released on every way out.
struct ApplySets {
  // Stays the first member, so that ApplySets{accessor} sets it and leaves the handles null.
  AccessorRef_T accessor;
  CvDPASRef_T oldValues = nullptr;
  CvDPASRef_T newValues = nullptr;
  CvDPASRef_T undo = nullptr;
  ~ApplySets() {
    CvDPASReleaseRef(accessor, &oldValues);
    CvDPASReleaseRef(accessor, &newValues);
    CvDPASReleaseRef(accessor, &undo);
  }
};

// A driver chosen for one platform, kept until the write has succeeded.
struct Choice {
  // A Choice is copied into the vector and has no destructor, so copies share ownName; the release
  // step in CanClose frees it once.
  int platform = -1;
  std::string text;        // the listed name
  bool none = false;       // string 4621: no default driver
  CvDPResourcePrinterId id{};
  char16_t* ownName = nullptr;  // id.name's characters (MyMalloc)
};

}  // namespace

DEFINE_RESPONSE_TABLE1(TDefaultDriversTabDialog, TPropertyPage)
  EV_LBN_SELCHANGE(TDefaultDriversTabDialog::kPlatformView, IdlSelChange),
  EV_LBN_SELCHANGE(689, IdlSelChange),
  EV_LBN_SELCHANGE(690, IdlSelChange),
  EV_LBN_SELCHANGE(691, IdlSelChange),
  EV_LBN_SELCHANGE(695, IdlSelChange),
END_RESPONSE_TABLE;

TDefaultDriversTabDialog::TDefaultDriversTabDialog(TPropertyDialog* dialog, AccessorRef_T accessor_,
                                                   CvDPRef_T printer_)
    : TPropertyPage(dialog, TResId(kTemplateId)), accessor(accessor_), printer(printer_) {
  // Without this reference the driver lists cannot be filled. The page stays unusable: SetupWindow
  // hides it and CanClose lets the dialog close.
  if (HeyCreateOtherRefBasedOnPrtRef(accessor, printer, kHeyRefResource, &resourceRef) != 0) {
    resourceRef = nullptr;
    return;
  }
  font.reset(MakeNotifyFont());
  TModule* module = VeskResourceModule();
  if (font != nullptr) {
    platformView = new (std::nothrow) NIconView(this, kPlatformView, module, 0, font.get());
  }
  // A failed nothrow allocation leaves a null pointer, and the single IsUsable test at the end
  // turns one or several of them into one message.
  for (int i = 0; i < kPlatformCount; ++i) driverLists[i] = new (std::nothrow) ResourceListBox(this, kListIds[i]);
  selectedText = new (std::nothrow) TStatic(this, kSelectedText, 0, module);
  currentText = new (std::nothrow) TStatic(this, kCurrentText, 0, module);
  if (!IsUsable()) ConfigMessage(this, kConfigFailureTitle, kNoMemory);
}

TDefaultDriversTabDialog::~TDefaultDriversTabDialog() {
  for (int i = 0; i < kPlatformCount; ++i) ForgetDefault(i);
  if (resourceRef != nullptr) CvDPResReleaseRef(accessor, &resourceRef);
}

// SetupWindow, UpdatePlatformView and CanClose ask this first and can then use the pointers
// without tests of their own.
bool TDefaultDriversTabDialog::IsUsable() const {
  if (resourceRef == nullptr || font == nullptr || platformView == nullptr || selectedText == nullptr ||
      currentText == nullptr) {
    return false;
  }
  for (const ResourceListBox* list : driverLists) {
    if (list == nullptr) return false;
  }
  return true;
}

// Name and value describe the same default and are dropped together. The free call gets the
// address of a local pointer, so the member has to be cleared separately or a later call would
// free the value again.
void TDefaultDriversTabDialog::ForgetDefault(int platform) {
  HeySetString(&defaultNames[platform], nullptr);
  void* value = defaultValues[platform];
  if (value != nullptr) CvDPAUtilFreeDataType(accessor, kCvDPTypeResourcePrinterId, &value);
  defaultValues[platform] = nullptr;
}

void TDefaultDriversTabDialog::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (!IsUsable()) {
    ShowWindow(SW_HIDE);
    return;
  }
  TModule* module = VeskResourceModule();
  const std::string none = ConfigString(kNoDriver);
  for (int i = 0; i < kPlatformCount; ++i) {
    TIcon* icon = nullptr;
    if (const TIcon* picture = module != nullptr ? TIcon::FromHandle(module->LoadIcon(TResId(kPlatformIcons[i])))
                                                 : nullptr) {
      // Each copy has its own heap object owned by icons_, so `icon` stays valid when the vector
      // grows for the next platform.
      icons_.push_back(std::make_unique<TIcon>(*picture));
      icon = icons_.back().get();
    }
    // The item carries the platform index as its handle, which SelectedPlatform reads back instead
    // of relying on the row number.
    platformView->AddItem(kPlatformNames[i], icon, static_cast<uint32_t>(i), -1);
    driverLists[i]->SetWindowFont(font->GetHandle(), false);
    driverLists[i]->ListResources(accessor, resourceRef, kCvDPResListDrivers, nullptr, kPlatformCodes[i]);
    // Put in after the drivers are listed, so that it is the top row: CanClose takes row 0 to mean
    // no default driver.
    driverLists[i]->InsertString(none.c_str(), 0);
  }
  ReadDefaults();
  for (int i = 0; i < kPlatformCount; ++i) {
    // A default the service no longer lists is left selected nowhere rather than on "no
    // driver", so that OK without a choice keeps it.
    const int row = defaultNames[i] != nullptr ? driverLists[i]->FindExactString(defaultNames[i]) : 0;
    driverLists[i]->SetSelIndex(row >= 0 ? row : -1);
  }
  platformView->SetSelIndex(0);
  UpdatePlatformView();
}

void TDefaultDriversTabDialog::ReadDefaults() {
  CvDPOSRef_T oids = nullptr;
  CvDPASRef_T set = nullptr;
  if (CvDPOSCreateRef(accessor, 1, &oids) == 0 && CvDPOSAddOid(accessor, oids, &kDefaultDriversOid) == 0 &&
      CvDPPrtGetAttributeSet(accessor, printer, oids, &set) == 0) {
    CvDPASAVPStruct avp{};
    bool more = CvDPASSetAVPByAttributeId(accessor, set, &kDefaultDriversOid, &avp) == 0;
    // The first value comes with the lookup, later ones from CvDPASNextAttrValue. A missing or
    // empty-typed value ends the walk, while a value of another type is only skipped.
    for (; more && avp.value != nullptr && avp.value->type != kCvDPTypeEmpty;
         more = CvDPASNextAttrValue(accessor, set, &avp) == 0) {
      if (avp.value->type != kCvDPTypeResourcePrinterId) continue;
      const int platform = PlatformIndex(avp.value->printerId.platform);
      if (platform < 0) continue;
      char* name = nullptr;
      void* copy = nullptr;
      // name.size is in bytes and is turned into characters: 12 bytes make 6.
      if (HeyUnicodeToLocalN(accessor, avp.value->printerId.name.text,
                             static_cast<int32_t>(avp.value->printerId.name.size / sizeof(char16_t)), &name) != 0 ||
          CvDPAUtilDupDataType(accessor, kCvDPTypeResourcePrinterId, &avp.value->printerId, &copy) != 0) {
        // The name may have been made before the copy failed, so it is freed here; an earlier
        // record for the platform stays.
        HeySetString(&name, nullptr);
        continue;
      }
      // When the printer holds two values for one platform, the later one wins and the earlier
      // record is freed first.
      ForgetDefault(platform);
      defaultNames[platform] = name;
      defaultValues[platform] = static_cast<CvDPResourcePrinterId*>(copy);
    }
  }
  CvDPASReleaseRef(accessor, &set);
  CvDPOSReleaseRef(accessor, &oids);
}

int TDefaultDriversTabDialog::SelectedPlatform() const {
  const int row = platformView != nullptr ? platformView->GetSelIndex() : -1;
  uint32_t handle = 0;
  if (row < 0 || platformView->GetItemHandle(row, &handle) != 0 || handle >= kPlatformCount) return -1;
  return static_cast<int>(handle);
}

void TDefaultDriversTabDialog::UpdatePlatformView() {
  if (!IsUsable()) return;
  const int shown = SelectedPlatform();
  for (int i = 0; i < kPlatformCount; ++i) driverLists[i]->ShowWindow(i == shown ? SW_SHOW : SW_HIDE);
  if (shown < 0) {
    selectedText->Clear();
    currentText->Clear();
    return;
  }
  // The first text follows the selection and the second the recorded default, so they can differ
  // until CanClose has written the change.
  const int row = driverLists[shown]->GetSelIndex();
  selectedText->SetText(row >= 0 ? driverLists[shown]->GetStringAt(row).c_str() : "");
  currentText->SetText(defaultNames[shown] != nullptr ? defaultNames[shown] : "");
}

bool TDefaultDriversTabDialog::CanClose() {
  if (!IsUsable()) return true;
  const CvDPOid* entry = CvDPAttrTableOid(accessor, kCvDPAttrDefaultDrivers);
  ApplySets sets{accessor};
  auto refuse = [this] {
    ConfigMessage(this, kConfigFailureTitle, kCannotSave, accessor);
    return false;
  };
  // Two sets are built for the same attribute, one to remove old values and one to add new ones.
  // Values of platforms that did not change appear in neither.
  if (entry == nullptr || CvDPASCreateRef(accessor, 1, &sets.oldValues) != 0 ||
      CvDPASCreateRef(accessor, 1, &sets.newValues) != 0 ||
      CvDPASAddAttribute(accessor, sets.oldValues, entry, kCvDPASOpRemoveValues) != 0 ||
      CvDPASAddAttribute(accessor, sets.newValues, entry, kCvDPASOpAddValues) != 0) {
    return refuse();
  }
  std::vector<Choice> choices;
  auto release = [&] {
    for (Choice& c : choices) MyFree(c.ownName);
  };
  bool failed = false;
  int oldCount = 0;
  int newCount = 0;
  for (int i = 0; i < kPlatformCount && !failed; ++i) {
    const int row = driverLists[i]->GetSelIndex();
    if (row < 0) continue;
    Choice c;
    c.platform = i;
    c.text = driverLists[i]->GetStringAt(row);
    // The comparison ignores case. A platform without a default, still on its first row, can pass
    // this test, but it then adds nothing to either set.
    if (HeyStrCmpI(nullptr, c.text.c_str(), defaultNames[i] != nullptr ? defaultNames[i] : "") == 0) continue;
    if (defaultValues[i] != nullptr) {
      CvDPAttributeValue old{};
      old.type = kCvDPTypeResourcePrinterId;
      // A shallow copy that still points at the recorded default's name, so ForgetDefault must
      // wait until the writes are done.
      old.printerId = *defaultValues[i];
      failed = CvDPASAddAttrValue(accessor, sets.oldValues, entry, &old) != 0;
      ++oldCount;
    }
    c.none = row == 0;  // the first row is string 4621, no default driver
    if (!failed && !c.none) {
      if (!driverLists[i]->GetSelResourcePrinterID(accessor, &c.id)) {
        failed = true;
      } else {
        c.ownName = c.id.name.text;
        // Stored under the list's own platform code, by which ReadDefaults will find it again.
        c.id.platform = kPlatformCodes[i];
        CvDPAttributeValue added{};
        added.type = kCvDPTypeResourcePrinterId;
        added.printerId = c.id;
        failed = CvDPASAddAttrValue(accessor, sets.newValues, entry, &added) != 0;
        ++newCount;
      }
    }
    // Kept even when a step above failed, so that release still reaches ownName.
    choices.push_back(c);
  }
  // Adding comes before removing: if this write fails, the removal is not tried. Changing a
  // platform from driver A to driver B adds B first and then takes A out.
  if (!failed && newCount > 0) failed = CvDPPrtModifyAttrs(accessor, printer, sets.newValues, 0) != 0;
  if (!failed && oldCount > 0 && CvDPPrtModifyAttrs(accessor, printer, sets.oldValues, 0) != 0) {
    // The new defaults are in but the old ones would stay beside them: take the new ones out
    // again, so that the printer keeps the defaults it had and a second OK starts afresh.
    failed = true;
    // The undo set holds the values just added, now under the remove operation.
    if (newCount > 0 && CvDPASCreateRefBasedOnSet(accessor, sets.newValues, &sets.undo) == 0 &&
        CvDPASAddAttribute(accessor, sets.undo, entry, kCvDPASOpRemoveValues) == 0) {
      CvDPPrtModifyAttrs(accessor, printer, sets.undo, 0);
    }
  }
  if (failed) {
    release();
    return refuse();
  }
  // What is written is now each platform's default, so a second OK writes nothing again.
  for (Choice& c : choices) {
    void* copy = nullptr;
    ForgetDefault(c.platform);
    if (c.none) continue;
    if (CvDPAUtilDupDataType(accessor, kCvDPTypeResourcePrinterId, &c.id, &copy) == 0) {
      defaultValues[c.platform] = static_cast<CvDPResourcePrinterId*>(copy);
      HeySetString(&defaultNames[c.platform], c.text.c_str());
    }
  }
  // Has to follow the loop, because each c.id still points at ownName while it is being copied.
  release();
  UpdatePlatformView();
  return true;
}
