// NViewerDefaultJobDialogs: the job dialogs a job viewer runs when its host gives none.
#pragma once

#include "viewer/NViewer.h"

// The job dialogs of the library itself: ReorderDlg, NMoveCopyDialog and TDocDetailsDialog,
// each run modally with the viewer as parent and its help file type. The profiles dialog
// for a job is the host's to give; here it is not created (false).
class NViewerDefaultJobDialogs final : public NViewerJobDialogs {
 public:
  bool Reorder(NViewer& viewer, const char* label, int position, int lowest, int highest,
               int* newPosition) override;
  int MoveOrCopy(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T job, CvDPRef_T printer,
                 const char* jobName, const char* sourcePrinter, int copy) override;
  bool JobDetails(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T job,
                  const char* jobName, const char* owner, const std::tm& submitted,
                  uint32_t size) override;
  bool JobProperties(NViewer& viewer, AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T job,
                     uint32_t rights, const char* jobName) override;
};
