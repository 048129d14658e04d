/*
 * Edits one delivery method's entry through a fixed number of parameter rows and a tree of events.
 * SetupWindow links each row to a parameter in slotParameter_, fills and hides rows, closes up the
 * layout and then builds the tree. Edits, tree checks and browse results only notify the parent;
 * the entry itself stays untouched until CanClose. That method relies on the links made by
 * SetupWindow: it checks the edits, builds the new values aside, copies the tree's checks into the
 * selection array and finally swaps the values in. A tree row finds its selection word through its
 * handle.
 */
#include "notify/TNotifyOtherDialog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "admin/NFlatBrowserXfer.h"
#include "controls/NTree.h"
#include "controls/TStaticChangeFocus.h"
#include "controls/VeskNDlgDSFlatBrowser.h"
#include "core/AddressFormat.h"
#include "core/DirectoryName.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "module/ModuleState.h"
#include "notify/NotiProfileList.h"
#include "notify/NotifyMessages.h"
#include "owl/Button.h"
#include "owl/Edit.h"
#include "owl/GdiObject.h"
#include "owl/GroupBox.h"
#include "owl/Module.h"
#include "owl/Static.h"
#include "win/MessageBox.h"

DEFINE_RESPONSE_TABLE1(TNotifyOtherDialog, VeskTDialog)
  EV_COMMAND(244, IdbBrowse1),
  EV_COMMAND(245, IdbBrowse2),
  EV_COMMAND(246, IdbBrowse3),
  EV_COMMAND(247, IdbBrowse4),
  EV_COMMAND(248, IdbBrowse5),
  EV_EN_CHANGE(239, IdeParameterChange),
  EV_EN_CHANGE(240, IdeParameterChange),
  EV_EN_CHANGE(241, IdeParameterChange),
  EV_EN_CHANGE(242, IdeParameterChange),
  EV_EN_CHANGE(243, IdeParameterChange),
  EV_MESSAGE(kMsgNTreeUserToggle, IdeNTreeChange),
  EV_MESSAGE(kMsgNotifyFocusIn, IdcTakeFocus),
  EV_MESSAGE(kMsgFocusTrapReached, IdcTrapReached),
  EV_COMMAND(IDOK, CmEditorOk),
  EV_COMMAND(IDCANCEL, CmEditorCancel),
END_RESPONSE_TABLE;

namespace {

// Parameter kinds whose entry is a text the directory browser fills.
bool IsBrowseKind(uint32_t kind) { return kind <= 7; }
// These kinds keep a plain counted byte array. Kind 15 also owns bytes, but with an extra word
// beside them, so it is handled separately throughout.
bool IsOctetKind(uint32_t kind) {
  return (kind >= 8 && kind <= 12) || kind == 16 || kind == 17;
}

// The class the browser is filtered by for a browse kind ("" for none).
const char* BrowseClass(uint32_t kind) {
  switch (kind) {
    case 0: return "User";
    case 1: return "CvCP Server";
    case 2: return "Volume";
    case 3: return "Organizational Unit";
    case 4: return "Organization";
    case 5: return "Group";
    // Not a single directory class but a marker, which Browse replaces by a filter of four
    // classes.
    case 7: return "USERorCONTAINER";
    // Kind 6 ends here too, so its browser opens without a class filter.
    default: return "";
  }
}

// An entry's bytes as text, without a terminating zero.
std::string BytesText(const uint8_t* bytes, uint32_t count) {
  if (bytes == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(bytes), count);
  // The count is only an upper limit: the bytes 'A', 'B', 0, 'C' with a count of 4 give "AB".
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// Frees what a value built by BuildValue owns.
void FreeValue(CvDPNtfyParameter& v) {
  // Which member owns memory depends on the kind, so the kind must be set before a value is handed
  // over. Kinds 13 and 14 hold plain numbers and have nothing to free.
  if (v.kind <= 7) {
    MyFree(v.text.chars);
  } else if (v.kind == 15) {
    MyFree(v.wordOctets.bytes);
  } else if (IsOctetKind(v.kind)) {
    MyFree(v.octets.bytes);
  }
  // Clearing the value drops the freed pointer, so it cannot be used or freed again through this
  // value.
  v = CvDPNtfyParameter{};
}

// A count of text.size() + 1 is allowed, since c_str() supplies the terminating zero. A count of 0
// still allocates one byte, so that null means failure and not an empty text. More than 0xFFFF is
// refused because the size is narrowed to 16 bits for MyMalloc.
uint8_t* CopyBytes(const std::string& text, size_t count) {
  if (count > 0xFFFF) return nullptr;
  auto* bytes = static_cast<uint8_t*>(MyMalloc(static_cast<uint16_t>(count == 0 ? 1 : count)));
  if (bytes != nullptr) std::memcpy(bytes, text.c_str(), count);
  return bytes;
}

// A whole decimal number that fits a 32-bit word, signed or not.
bool ParseWord(const std::string& text, uint32_t* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // Signed and unsigned spellings share one word: "-1" and "4294967295" both give 0xFFFFFFFF.
  // "4294967296" is out of range, and "12a" fails because the conversion stops before the end of
  // the text.
  if (errno != 0 || end == nullptr || *end != '\0' || v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) {
    return false;
  }
  *out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

// The entry is kept by pointer and later written in place, so it must outlive this dialog. A null
// or empty user name leaves hasUserName_ false, and ShownText then shows the stored text for kind
// 7. The controls are only wrapped here; they get their contents in SetupWindow.
TNotifyOtherDialog::TNotifyOtherDialog(TWindow* parent, AccessorRef_T accessor, TResId templateId,
                                       NotiMethod* entry, const char* userName,
                                       NotifyParameters parameters)
    : VeskTDialog(parent, templateId),
      accessor_(accessor),
      entry_(entry),
      userName_(userName != nullptr ? userName : ""),
      hasUserName_(userName != nullptr && *userName != '\0'),
      parameters_(parameters),
      font_(MakeNotifyFont()) {
  TModule* module = VeskResourceModule();
  group_ = new TGroupBox(this, kGroupId, module);
  eventsLabel_ = new TStatic(this, kEventsLabelId, 0, module);
  for (int i = 0; i < kSlots; ++i) {
    labels_[i] = new TStatic(this, kLabelIds[i], 0, module);
    edits_[i] = new TEdit(this, kEditIds[i], kEditChars + 1, module);
    browse_[i] = new TButton(this, kBrowseIds[i], module);
  }
  tree_ = new NTree(this, kTreeId, module, 0x10000, font_.get());
  trap_ = new TStaticChangeFocus(this, kTrapId);
}

TNotifyOtherDialog::~TNotifyOtherDialog() = default;

NotiParameter* TNotifyOtherDialog::ParameterAt(int position) const {
  if (entry_ == nullptr || entry_->parameters == nullptr) return nullptr;
  // Items stand newest first, so prompt `position` is counted from the end.
  int32_t n = entry_->parameters->GetItemCount(HeyItemParameter);
  if (position < 0 || position >= n) return nullptr;
  // With 3 items, position 0 reads item 2 and position 2 reads item 0.
  HeyListItem* item = entry_->parameters->GetItem(n - 1 - position, HeyItemParameter);
  return item != nullptr ? static_cast<NotiParameter*>(item->payload) : nullptr;
}

// Hiding concerns the display only: SetupWindow still links and fills such a row, and CanClose
// stores its text like any other. With method 0, a kind 7 parameter thus receives the user's name,
// when one was given, without the user seeing the row.
bool TNotifyOtherDialog::RowHidden(const NotiParameter& p) const {
  const int32_t method = entry_ != nullptr ? NotifyMethodNumber(*entry_) : -1;
  if (p.value.kind == 7 && method == 0) return true;
  if ((p.value.kind == 14 || p.value.kind == 15) && method == 8) return true;
  return false;
}

// An empty result stands for a missing value, a failed conversion or a kind with no text form
// here. CanClose skips empty edits, so in these cases the stored value survives an OK.
std::string TNotifyOtherDialog::ShownText(const NotiParameter& p) const {
  const uint32_t kind = p.value.kind;
  const int32_t method = entry_ != nullptr ? NotifyMethodNumber(*entry_) : -1;
  // The current user's name takes precedence over whatever the entry holds.
  if (kind == 7 && hasUserName_) return userName_;
  if (kind <= 7) {
    if (p.value.text.chars == nullptr || p.value.text.count == 0) return {};
    char* local = nullptr;
    if (HeyUnicodeToLocalN(accessor_, p.value.text.chars, static_cast<int32_t>(p.value.text.count),
                           &local) != 0) {
      return {};
    }
    std::string text = local != nullptr ? local : "";
    MyFree(local);
    return text;
  }
  if (IsOctetKind(kind) && kind != 16) return BytesText(p.value.octets.bytes, p.value.octets.count);
  if (kind == 13) return p.value.numbers[0] != 0 ? "1" : "0";
  if (kind == 14) {
    // The stored number is ignored for method 8. The row is hidden, and CanClose turns this text
    // into the word 0xFFFFFFFF.
    if (method == 8) return "-1";
    // Shown as signed: the word 0xFFFFFFFF appears as "-1", which ParseWord turns back into the
    // same word.
    return std::to_string(static_cast<int32_t>(p.value.numbers[0]));
  }
  if (kind == 15) {
    const uint8_t* b = p.value.wordOctets.bytes;
    const uint32_t count = p.value.wordOctets.count;
    if (b == nullptr) return {};
    // What this editor stores: the typed text with its terminating zero. Shown as typed,
    // not as the hex of its characters.
    if (p.value.wordOctets.word == 0 && count > 0 && b[count - 1] == 0 &&
        std::all_of(b, b + count - 1, [](uint8_t c) { return c >= 0x20 && c < 0x7F; })) {
      return std::string(reinterpret_cast<const char*>(b), count - 1);
    }
    // The first twelve bytes are split 4:6:2, so 00 00 00 01, 00 00 00 00 00 02 and 40 03 appear
    // as 00000001:000000000002:4003. This test comes after the one for typed text, which can also
    // be twelve bytes or longer.
    if (p.value.wordOctets.word == 0 && count >= 12) {
      char text[40];
      std::snprintf(text, sizeof text,
                    "%2.2X%2.2X%2.2X%2.2X:%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X:%2.2X%2.2X", b[0], b[1],
                    b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
      return text;
    }
    if (p.value.wordOctets.word == 1) {
      char text[64] = {};
      if (HeyFormatIpAddress(b, count, text, sizeof text) == 0) return text;
    }
    return {};
  }
  return {};
}

void TNotifyOtherDialog::SetupWindow() {
  VeskTDialog::SetupWindow();
  // The part of the user name after its first period: the container the user is in.
  const char* name = userName_.c_str();
  if (*name == '.') ++name;
  // For ".user1.sales.acme" the context becomes "sales.acme": the leading period is skipped above,
  // and one at the start of the remainder is erased below. When no further period is found, the
  // context stays empty.
  const char* context = *name != '\0' ? HeyFindNextPeriodInDSName(name) : nullptr;
  browseContext_ = context != nullptr ? context : "";
  if (!browseContext_.empty() && browseContext_[0] == '.') browseContext_.erase(0, 1);

  const bool showParameters =
      parameters_ == NotifyParameters::Shown && entry_ != nullptr && entry_->parameters != nullptr &&
      entry_->parameters->GetItemCount(HeyItemParameter) > 0;
  int shownRows = 0;
  // Setting an edit's text raises the same change notification as typing. While this flag is set
  // IdeParameterChange ignores it, so that opening the dialog does not count as a change.
  filling_ = true;
  for (int i = 0; i < kSlots; ++i) {
    NotiParameter* p = showParameters ? ParameterAt(i) : nullptr;
    slotParameter_[i] = p;
    const bool rowShown = p != nullptr && !RowHidden(*p);
    labels_[i]->ShowWindow(rowShown ? SW_SHOW : SW_HIDE);
    edits_[i]->ShowWindow(rowShown ? SW_SHOW : SW_HIDE);
    browse_[i]->ShowWindow(SW_HIDE);
    browseClass_[i].clear();
    if (p == nullptr) continue;
    if (rowShown) ++shownRows;
    labels_[i]->SetText(p->displayText != nullptr ? p->displayText : "");
    edits_[i]->SetText(ShownText(*p).c_str());
    // A browse kind takes its text from the browser and not from the keyboard, so the edit only
    // displays it.
    edits_[i]->SetReadOnly(IsBrowseKind(p->value.kind) || p->value.kind == 16);
    if (IsBrowseKind(p->value.kind)) {
      browseClass_[i] = BrowseClass(p->value.kind);
      if (rowShown) browse_[i]->ShowWindow(SW_SHOW);
    }
  }
  filling_ = false;
  group_->ShowWindow(shownRows > 0 ? SW_SHOW : SW_HIDE);
  LayOut(shownRows);
  FillTree();
}

void TNotifyOtherDialog::LayOut(int shownRows) {
  // Shown rows close up under the group box's title; the events follow the group box and
  // take the rest of the height.
  const TRect first = edits_[0]->GetBounds();
  const int pitch = edits_[1]->GetBounds().top - first.top;
  const TRect groupBox = group_->GetBounds();
  int row = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!edits_[i]->IsWindowVisible()) continue;
    // The shift is measured on the edit and applied to the label, edit and button alike, so their
    // alignment within the row is kept. With a first top of 30 and a pitch of 20, if slot 0 is
    // hidden, slot 1 at 50 gets 30 + 0 - 50 = -20 and moves up to 30.
    const int dy = first.top + row * pitch - edits_[i]->GetBounds().top;
    for (TWindow* w : {static_cast<TWindow*>(labels_[i]), static_cast<TWindow*>(edits_[i]),
                       static_cast<TWindow*>(browse_[i])}) {
      TRect r = w->GetBounds();
      w->MoveWindow(r.left, r.top + dy, r.Width(), r.Height());
    }
    ++row;
  }
  const TRect label = eventsLabel_->GetBounds();
  const TRect tree = tree_->GetBounds();
  const int gap = tree.top - label.bottom;
  // Without shown rows the group box is hidden, and the events label takes its place.
  int labelTop = groupBox.top;
  if (shownRows > 0) {
    // The margin below the last row is half the distance from the box's top to the first row. With
    // a box top of 10, a first top of 30, a height of 14, a pitch of 20 and two rows, the bottom
    // is 30 + 20 + 14 + 10 = 74.
    const int groupBottom = first.top + (shownRows - 1) * pitch + first.Height() + (first.top - groupBox.top) / 2;
    group_->MoveWindow(groupBox.left, groupBox.top, groupBox.Width(), groupBottom - groupBox.top);
    labelTop = groupBottom + gap * 2;
  }
  eventsLabel_->MoveWindow(label.left, labelTop, label.Width(), label.Height());
  const int treeTop = labelTop + label.Height() + gap;
  // The tree's bottom edge stays where it was and only its top moves, so fewer rows leave more
  // height for events.
  tree_->MoveWindow(tree.left, treeTop, tree.Width(), tree.bottom - treeTop);
}

void TNotifyOtherDialog::FillTree() {
  TModule* module = VeskResourceModule();
  auto text = [&](uint32_t id) { return module != nullptr ? module->LoadString(id) : std::string(); };
  void* root = tree_->AddItem(nullptr, text(kStrNotifyAllEvents).c_str(), nullptr, Cleared, 1, 0,
                              nullptr, 0);
  // Turns false as soon as one row cannot be added. CanClose then refuses to store anything, so an
  // incomplete tree is never applied to the entry.
  treeComplete_ = root != nullptr;
  if (root == nullptr || entry_ == nullptr || entry_->eventObjects == nullptr) return;
  // The tree shows the most recently added child first, so everything is added backwards
  // to stand in list order.
  std::vector<HeyListItem*> groups;
  for (HeyListItem* g = entry_->eventObjects->GetFirst(); g != nullptr; g = g->next) {
    if (g->payload != nullptr) groups.push_back(g);
  }
  const uint32_t categoryText[3] = {kStrNotifyClass3, kStrNotifyClass2, kStrNotifyClass1};
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    auto* object = static_cast<NotiEventObject*>((*g)->payload);
    void* group = tree_->AddItem(root, object->displayName != nullptr ? object->displayName : "",
                                 nullptr, Cleared, 1, 0, nullptr, 0);
    if (group == nullptr) {
      treeComplete_ = false;
      continue;
    }
    // Third list first on screen, then the second, then the first.
    for (int c = 0; c < 3; ++c) {
      HeyList* events = object->events[c];
      if (events == nullptr || events->GetFirst() == nullptr) continue;
      // The texts run against the lists: events[0] gets the string of kStrNotifyClass1 and
      // events[2] that of kStrNotifyClass3. An empty list has been skipped above and gets no
      // category row.
      void* category = tree_->AddItem(group, text(categoryText[2 - c]).c_str(), nullptr, Cleared, 1,
                                      0, nullptr, 0);
      if (category == nullptr) {
        treeComplete_ = false;
        continue;
      }
      std::vector<NotiEvent*> list;
      for (HeyListItem* e = events->GetFirst(); e != nullptr; e = e->next) {
        if (e->payload != nullptr) list.push_back(static_cast<NotiEvent*>(e->payload));
      }
      for (auto e = list.rbegin(); e != list.rend(); ++e) {
        const NotiEvent& event = **e;
        // An event whose index lies outside the selection array is still listed, but unchecked and
        // with handle 0, so CanClose writes nothing for it.
        const bool inRange = event.index >= 0 && event.index < entry_->eventCount &&
                             entry_->selection != nullptr;
        const bool on = inRange && entry_->selection[event.index] == 1;
        // The handle is the event's index plus one; 0 marks the group and category rows.
        if (tree_->AddItem(category, event.displayName != nullptr ? event.displayName : "", nullptr,
                           on ? Checked : Cleared, 0,
                           inRange ? static_cast<uint32_t>(event.index) + 1 : 0, nullptr, 0) == nullptr) {
          treeComplete_ = false;
        }
      }
    }
  }
  tree_->Refresh();
}

void TNotifyOtherDialog::Browse(int slot) {
  if (slot < 0 || slot >= kSlots || slotParameter_[slot] == nullptr) return;
  NFlatBrowserXfer xfer;
  // The browser starts in the container taken from the user's own name in SetupWindow.
  xfer.context = browseContext_;
  const std::string& cls = browseClass_[slot];
  if (cls == "USERorCONTAINER") {
    xfer.classFilter = {"User", "Group", "Organizational Unit", "Organization"};
  } else if (!cls.empty()) {
    xfer.classFilter = {cls};
  }
  VeskNDlgDSFlatBrowser browser(this, xfer, FB_SEL_SINGLE);
  const bool picked = browser.Execute() == IDOK && !xfer.selected.empty();
  if (picked) {
    edits_[slot]->SetText(("." + xfer.selected[0].name).c_str());
    if (TWindow* parent = GetParentO()) parent->SendMessage(kMsgNotifyChanged, kEditIds[slot], 0);
  } else {
    edits_[slot]->SetText("");
    if (slot == kSlots - 1) {
      if (TWindow* parent = GetParentO()) parent->SendMessage(kMsgNotifyChanged, kEditIds[slot], 0);
    }
  }
  browse_[slot]->SetFocus();
}

void TNotifyOtherDialog::IdeParameterChange() {
  if (filling_) return;
  // Posted, unlike the messages for the tree and the browser, so the parent acts only after the
  // edit control has finished its own notification.
  if (TWindow* parent = GetParentO()) parent->PostMessage(kMsgNotifyChanged, 0, 0);
}

LRESULT TNotifyOtherDialog::IdeNTreeChange(WPARAM, LPARAM) {
  if (TWindow* parent = GetParentO()) parent->SendMessage(kMsgNotifyChanged, kTreeId, 0);
  return 1;
}

LRESULT TNotifyOtherDialog::IdcTakeFocus(WPARAM, LPARAM) {
  tree_->SetFocus();
  return 1;
}

LRESULT TNotifyOtherDialog::IdcTrapReached(WPARAM, LPARAM) {
  if (TWindow* parent = GetParentO()) parent->SendMessage(kMsgNotifyFocusOut, 0, 0);
  return 1;
}

// IDOK can reach this nested window, for instance through the Enter key. It is handed to the
// parent instead of ending the editor alone; CmEditorCancel does the same for IDCANCEL.
void TNotifyOtherDialog::CmEditorOk() {
  if (TWindow* parent = GetParentO()) parent->SendMessage(WM_COMMAND, IDOK, 0);
}

void TNotifyOtherDialog::CmEditorCancel() {
  if (TWindow* parent = GetParentO()) parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// Only kind 14 can be refused. The parsed word is dropped here; CanClose parses the same text
// again and relies on this check having passed.
bool TNotifyOtherDialog::Check(int slot, const NotiParameter& p, const std::string& text) {
  if (p.value.kind != 14) return true;
  uint32_t word = 0;
  if (ParseWord(text, &word)) return true;
  const char* const subs[3] = {p.displayText != nullptr ? p.displayText : "", "-2147483648",
                               "4294967295"};
  MessageERR(this, VeskResourceModule(), kEditIds[slot], kStrNotifyTitle, kStrNotifyBadNumber,
             MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, subs, 3, nullptr);
  return false;
}

bool TNotifyOtherDialog::CanClose() {
  // Without permission, an entry or a window there is nothing to read or store, and the refusal
  // comes without a message.
  if (!applyAllowed_ || entry_ == nullptr || !IsWindow()) return false;
  if (!treeComplete_) {
    MessageERR(this, VeskResourceModule(), 0, kStrNotifyTitle, kStrNotifyNoMemory,
               MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr);
    return false;
  }
  // Every edit is checked and every new value made before anything is stored, so a refused
  // apply leaves the record as it was.
  struct Pending {
    NotiParameter* target;
    CvDPNtfyParameter value;
  };
  std::vector<Pending> pending;
  // Until the final swap the new values belong to `pending`, so every early return after this
  // point has to release them here.
  auto discard = [&] {
    for (Pending& p : pending) FreeValue(p.value);
  };
  for (int i = 0; i < kSlots; ++i) {
    NotiParameter* p = slotParameter_[i];
    if (p == nullptr) continue;
    char buffer[kEditChars + 2] = {};
    edits_[i]->GetWindowText(buffer, sizeof buffer);
    std::string text = buffer;
    // An empty edit leaves the stored value as it is, and the text of kind 16 is never written
    // back.
    if (text.empty() || p->value.kind == 16) continue;
    if (!Check(i, *p, text)) {
      discard();
      return false;
    }
    CvDPNtfyParameter v{};
    v.kind = p->value.kind;
    bool made = true;
    if (v.kind <= 7) {
      v.text.word = 2;
      char16_t* chars = nullptr;
      made = HeyLocalToUnicode(accessor_, &chars, text.c_str(), kHeyConvertAsIs) == 0 && chars != nullptr;
      v.text.chars = chars;
      v.text.count = chars != nullptr ? static_cast<uint32_t>(std::char_traits<char16_t>::length(chars)) : 0;
    } else if (IsOctetKind(v.kind)) {
      // Kind 11 is stored with forward slashes, so "dir\sub" becomes "dir/sub".
      if (v.kind == 11) {
        for (char& c : text) {
          if (c == '\\') c = '/';
        }
      }
      v.octets.count = static_cast<uint32_t>(text.size());
      v.octets.bytes = CopyBytes(text, text.size());
      made = v.octets.bytes != nullptr;
    } else if (v.kind == 13) {
      // Only "0" is off. Compared as it stands: no letter has "0" for its capital, and a
      // comparison that needs memory would turn the flag on when there is none.
      v.numbers[0] = text == "0" ? 0 : 1;
    } else if (v.kind == 14) {
      ParseWord(text, &v.numbers[0]);
    } else if (v.kind == 15) {
      // Address type 0 with the typed text and its terminating zero as the bytes.
      v.wordOctets.word = 0;
      // The zero is included in the count: "ab" is stored as 3 bytes, and ShownText recognises the
      // trailing zero and shows "ab" again.
      v.wordOctets.count = static_cast<uint32_t>(text.size() + 1);
      v.wordOctets.bytes = CopyBytes(text, text.size() + 1);
      made = v.wordOctets.bytes != nullptr;
    } else {
      continue;
    }
    // Queued before `made` is tested, so that discard covers the value just built as well.
    pending.push_back({p, v});
    if (!made) {
      discard();
      MessageERR(this, VeskResourceModule(), 0, kStrNotifyTitle, kStrNotifyNoMemory,
                 MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr);
      return false;
    }
  }
  // The whole tree: each event row's check decides its selection word.
  std::vector<void*> stack;
  // The tree is walked with an explicit stack instead of recursion. Root, group and category rows
  // have handle 0, so they set nothing themselves, but their children are still visited.
  if (void* root = tree_->GetRoot()) stack.push_back(root);
  while (!stack.empty()) {
    void* node = stack.back();
    stack.pop_back();
    uint32_t handle = 0;
    CheckedState state = Cleared;
    if (tree_->GetItemHandle(node, &handle) == kNTreeOk && handle != 0 &&
        tree_->GetCheckState(node, &state) == kNTreeOk && entry_->selection != nullptr &&
        static_cast<int32_t>(handle - 1) < entry_->eventCount) {
      // Handle 5 belongs to event 4 and sets selection[4]. A state other than Checked is stored as
      // 0.
      entry_->selection[handle - 1] = state == Checked ? 1 : 0;
    }
    if (void* sibling = tree_->GetSibling(node, nullptr)) stack.push_back(sibling);
    if (void* child = tree_->GetChild(node, nullptr)) stack.push_back(child);
  }
  // Nothing is allocated from here on, so once the first value has been replaced the others follow
  // without a chance of refusal.
  for (Pending& p : pending) {
    CvDPNtfyParameter& old = p.target->value;
    // Numbers keep the entry's other words; texts and bytes are replaced whole.
    if (old.kind == 14 || old.kind == 13) {
      p.value.numbers[1] = old.numbers[1];
      p.value.numbers[2] = old.numbers[2];
      p.value.numbers[3] = old.numbers[3];
    }
    // The old memory is released first because the assignment overwrites the pointer to it.
    // Afterwards the entry owns the new value's memory, so `pending` must not be discarded any
    // more.
    FreeValue(old);
    old = p.value;
  }
  return true;
}
