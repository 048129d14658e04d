/*
 * Runs each job dialog on the stack and turns the result of Execute into the answer the viewer
 * expects. Text arguments are first copied into local strings, which turns null into empty text
 * and gives the dialogs writable buffers that live until Execute returns. A negative Execute means
 * that no dialog could be run; how the other results count differs by method.
 */
#include "viewer/NViewerDefaultJobDialogs.h"

#include <string>

#include "viewer/NMoveCopyDialog.h"
#include "viewer/ReorderDlg.h"
#include "viewer/TDocDetailsDialog.h"

bool NViewerDefaultJobDialogs::Reorder(NViewer& viewer, const char* label, int position, int lowest,
                                       int highest, int* newPosition) {
  std::string text = label != nullptr ? label : "";
  *newPosition = position;
  ReorderDlg dialog(&viewer, text.data(), newPosition, lowest, highest);
  dialog.SetHelpFileType(viewer.GetHelpFileType());
  // OK on an unchanged position counts as no. With position 3, entering 5 gives true, while
  // entering 3 again or cancelling gives false.
  return dialog.Execute() == IDOK && *newPosition != position;
}

int NViewerDefaultJobDialogs::MoveOrCopy(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T job,
                                         CvDPRef_T printer, const char* jobName,
                                         const char* sourcePrinter, int copy) {
  std::string name = jobName != nullptr ? jobName : "";
  std::string source = sourcePrinter != nullptr ? sourcePrinter : "";
  NMoveCopyDialog dialog(accessor, &viewer, job, printer, name.data(), source.data(), copy);
  dialog.SetHelpFileType(viewer.GetHelpFileType());
  return dialog.Execute() < 0 ? kNVNoDialog : kNVOk;
}

bool NViewerDefaultJobDialogs::JobDetails(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T printer,
                                          CvDPRef_T job, const char* jobName, const char* owner,
                                          const std::tm& submitted, uint32_t size) {
  std::string name = jobName != nullptr ? jobName : "";
  std::string who = owner != nullptr ? owner : "";
  std::tm time = submitted;
  TDocDetailsDialog dialog(accessor, &viewer, printer, job, name.data(), who.data(), &time, size);
  dialog.SetHelpFileType(viewer.GetHelpFileType());
  return dialog.Execute() >= 0;
}

bool NViewerDefaultJobDialogs::JobProperties(NViewer&, AccessorRef_T, CvDPRef_T, CvDPRef_T, uint32_t,
                                             const char*) {
  // DisplayJobProperties turns this false into kNVNoDialog and then skips its refresh.
  return false;
}
