// Status by notification: the viewer registers program-notification profiles and the
// notification callback posts what happened to the viewer window; the handlers then change
// the rows on the user-interface thread.
//
// The callback never touches a viewer. Its only link to one is the window handle carried
// in the profile's consumer data, and a handle of a destroyed window is never handed out
// again, so an event that arrives after the viewer is gone is posted to nothing and dropped.
#include <cstring>

#include "admin/NClub.h"
#include "controls/NIconView.h"
#include "core/Memory.h"
#include "directory/CvDSContext.h"
#include "owl/Icon.h"
#include "owl/WindowApi.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/NViewer.h"
#include "viewer/TreeNameScope.h"
#include "viewer/ViewerNotifyTables.h"
#include "viewer/WideText.h"


int NViewer::AddProgNotification(ItemInfo* item, void* printer) {
  auto* profile = static_cast<CvDPEventHandlingProfile*>(
      HeyMallocChecked(sizeof(CvDPEventHandlingProfile)));
  if (profile == nullptr) return kNVNoDialog;
  std::memset(profile, 0, sizeof(*profile));
  auto ref = static_cast<CvDPRef_T>(printer);
  int result = kNVNoDialog;
  char16_t* user = nullptr;
  CvDPRef_T profileRef = nullptr;
  {
    TreeNameScope tree(accessor_);
    uint32_t scope = 1;
    const char16_t* treeSet = u"";
    if (item != nullptr) {
      if (item->printer.nameKind == kNameKindDirectory) {
        scope = 0;
        tree.Set(item->printer.nameOrAddr.fqn.record.secondPart);
        if (item->printer.nameOrAddr.fqn.record.secondPart != nullptr) treeSet = item->printer.nameOrAddr.fqn.record.secondPart;
      }
    } else {
      auto* info = static_cast<CvDPPrtPrinterInfo*>(HeyMallocChecked(sizeof(CvDPPrtPrinterInfo)));
      if (info != nullptr &&
          CvDPPrtGetPrinterInfo(accessor_, ref, info, sizeof(CvDPPrtPrinterInfo)) == 0 &&
          info->nameKind != kNameKindAddress) {
        tree.Set(info->id.fqn.record.secondPart);
      }
      MyFree(info);
    }

    // A printer listing asks who the user is once for each tree, not once a printer.
    auto known = item != nullptr && listingPrinters_ ? listingUsers_.find(std::u16string_view(treeSet))
                                                     : listingUsers_.end();
    if (known != listingUsers_.end()) {
      user = WideDup(known->second.c_str());
    } else {
      user = CurrentUserName();
      if (user != nullptr && item != nullptr && listingPrinters_) listingUsers_.emplace(treeSet, user);
    }
    if (user != nullptr) {
      static const CvDPOid method = ProgramNotificationMethod();
      // The window handle travels with the profile; it is all the callback gets.
      HWND window = TWindow::GetHandle();
      profile->scope = scope;
      profile->consumerNameKind = 2;
      profile->consumerNameLength = static_cast<uint32_t>(WideLength(user) * sizeof(char16_t));
      profile->consumerName = user;
      profile->reserved7 = -1;
      profile->deliveryMethodKind = 1;
      profile->deliveryMethodLength = static_cast<uint32_t>(method.length) + 2;
      profile->deliveryMethod = const_cast<CvDPOid*>(&method);
      // A window handle is pointer-sized here, so the consumer data holds sizeof(HWND) bytes.
      profile->consumerDataLength = sizeof(HWND);
      profile->consumerData = &window;

      if (CvDPNtfyCreateProfileRef(accessor_, ref, profile, &profileRef) >= 0 &&
          profileRef != nullptr) {
        bool events = false;
        if (item != nullptr) {
          static const CvDPOid stateAttribute = CvDPOwnOid(3, 2, 50);
          static const CvDPOid printerClass = OwnClassOid(3);
          CvDPOSRef_T set = nullptr;
          events = CvDPOSCreateRef(accessor_, 1, &set) == 0 &&
                   CvDPOSAddOid(accessor_, set, &stateAttribute) == 0 &&
                   CvDPNtfyAddDetailEventObject(accessor_, profileRef, 1, &printerClass, set,
                                                nullptr) == 0;
          if (set != nullptr) CvDPOSReleaseRef(accessor_, &set);
        } else {
          static const CvDPOid jobClass = OwnClassOid(1);
          events = true;
          for (uint32_t eventClass = 1; eventClass <= 3 && events; ++eventClass) {
            events = CvDPNtfyAddObjectEventObject(accessor_, profileRef, eventClass, &jobClass,
                                                  nullptr) == 0;
          }
        }
        if (events) {
          // One more try after a failure, as the service may refuse a first attempt.
          CvDPStatus added =
              CvDPNtfyAddProfile(accessor_, profileRef, &NViewer::NotifyCallback, nullptr);
          if (added != 0) {
            added = CvDPNtfyAddProfile(accessor_, profileRef, &NViewer::NotifyCallback, nullptr);
          }
          uint32_t id = 0;
          if (added == 0 && CvDPNtfyGetProfileId(accessor_, profileRef, &id) != 0) {
            // Registered but not known by its id, nothing could remove it later and a second
            // registration would deliver every event twice: it is taken back.
            CvDPNtfyRemoveProfile(accessor_, profileRef);
            added = -1;
          }
          if (added == 0) {
            if (item != nullptr) {
              item->profileId = id;
              item->jobIdOrRegistered = 1;
            } else {
              jobProfileId_ = id;
              jobProfileRegistered_ = 1;
            }
            result = kNVOk;
          }
        }
        CvDPNtfyReleaseProfileRef(accessor_, &profileRef);
      }
    }
  }
  MyFree(user);
  MyFree(profile);
  return result;
}

namespace {

void RemoveProfile(AccessorRef_T accessor, CvDPRef_T printer, uint32_t id) {
  CvDPRef_T profile = nullptr;
  if (CvDPNtfyCreateProfileRefBOP(accessor, printer, id, &profile) == 0) {
    CvDPNtfyRemoveProfile(accessor, profile);
  }
  if (profile != nullptr) CvDPNtfyReleaseProfileRef(accessor, &profile);
}

}  // namespace

void NViewer::RemoveProgNotification(ItemInfo* item) {
  if (item == nullptr || item->kind == kItemJob) return;
  if (item->jobIdOrRegistered == 1 && item->ref != nullptr) {
    RemoveProfile(accessor_, item->ref, item->profileId);
  }
  item->jobIdOrRegistered = 0;
}

void NViewer::RemoveJobNotification() {
  if (jobProfileRegistered_ == 1 && printer_ != nullptr) {
    RemoveProfile(accessor_, printer_, jobProfileId_);
  }
  jobProfileRegistered_ = 0;
}

// ---- the callback (any thread) ----

int32_t NViewer::NotifyCallback(AccessorRef_T, CvDPRef_T printer, void*,
                                const CvDPNtfyEvent* event) {
  if (event == nullptr) return -1;
  HWND window = nullptr;
  if (event->consumerDataLength >= sizeof(HWND)) {
    std::memcpy(&window, event->consumerData, sizeof(HWND));
  }
  if (window == nullptr) return 0;
  if (event->kind == kCvDPNtfyDetailEvent) {
    ::PostMessage(window, kNVMsgPrinterState, event->newValue, reinterpret_cast<LPARAM>(printer));
    return 0;
  }
  uint32_t code = JobEventCode(&event->eventId);
  if (code != 0) ::PostMessage(window, kNVMsgJobEvent, code, static_cast<LPARAM>(event->jobId));
  return 0;
}

// ---- handlers (user-interface thread) ----

LRESULT NViewer::ProgNotifyMessage(WPARAM state, LPARAM printer) {
  if (busy_) return 0;
  UpdatePrinterStatus(reinterpret_cast<void*>(printer), static_cast<unsigned long>(state));
  return 0;
}

LRESULT NViewer::JobNotifyMessage(WPARAM code, LPARAM jobId) {
  if (busy_) return 0;
  busy_ = 1;
  UpdateJobStatus(static_cast<unsigned long>(jobId), static_cast<unsigned long>(code));
  busy_ = 0;
  return 0;
}

void NViewer::UpdatePrinterStatus(void* printer, unsigned long state) {
  if (!setupOk_ || itemType_ == NVJobs || printer == nullptr) return;
  ItemInfo* item = FindItemBasedOnPrtRef(printer);
  if (item == nullptr) return;
  int row = FindPositionBasedOnItemInfo(item);
  item->printer.state = (state == 2 || state == 3) ? static_cast<int32_t>(state) : kPrinterStateNormal;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
  ImagesOf(item, row == defaultRow_, &icon, &bitmap);
  if (table_ != nullptr) table_->SuspendDrawing();
  if (iconView_ != nullptr && iconView_->IsWindow() && icon != nullptr) {
    iconView_->SetItemInfo(row, nullptr, const_cast<TIcon*>(TIcon::FromHandle(icon)));
  }
  if (table_ != nullptr) {
    table_->SetCellText(row, 0, "");
    table_->SetCellBitmap(row, 0, bitmap);
    table_->ResumeDrawing();
  }
}

void NViewer::UpdateJobStatus(unsigned long jobId, unsigned long code) {
  if (!setupOk_ || itemType_ != NVJobs || items_ == nullptr) return;
  int count = items_->Count();
  int selected = table_ != nullptr ? table_->GetSelectedRow() : -1;
  ItemInfo* item = FindItemBasedOnJobId(jobId);
  if (code == kJobEventAdded) {
    if (item != nullptr) {
      // The job is shown already (a repeated event): bring its row up to date instead of
      // showing the job twice.
      code = kJobEventChanged;
    } else {
      AddJobById(jobId, count);
      int row = items_->FindJobId(static_cast<uint32_t>(jobId));
      item = items_->At(row);
      if (item == nullptr) return;
      if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->AddSourceItems(1);
      if (table_ != nullptr) {
        table_->SuspendDrawing();
        table_->AddRow();
        UpdateTableItem(row, item);
        table_->SelectRow(selected, true);
        table_->ResumeDrawing();
      }
      return;
    }
  }
  if (code == kJobEventRelist) {
    // The whole list is read again; that needs no row of the job.
    Refresh(1);
    return;
  }
  if (item == nullptr) return;
  int row = items_->FindJobId(static_cast<uint32_t>(jobId));
  switch (code) {
    case kJobEventChanged:
      // Rewriting a row's cells leaves the selection where it was, so it is not set again
      // (with one selected row that would walk every row of the table).
      if (table_ != nullptr) table_->SuspendDrawing();
      UpdateTableItem(row, item);
      if (table_ != nullptr) table_->ResumeDrawing();
      break;
    case kJobEventGone: {
      if (table_ != nullptr) table_->SuspendDrawing();
      RemoveItem(row);
      for (int r = row; r < items_->Count(); ++r) UpdateTableItem(r, items_->At(r));
      if (table_ != nullptr) {
        table_->SelectRow(selected == count - 1 ? selected - 1 : selected, true);
        table_->ResumeDrawing();
      }
      break;
    }
    default:
      break;
  }
}
