// The settings of one queued job as a printer configuration record, plus the job's and its
// first document's remaining attributes as property lists.
#pragma once

#include <cstdint>

#include "attributes/PropertyList.h"
#include "printer/PrinterConfig.h"

class JobConfig : public PrinterConfig {
 public:
  // Borrows `accessor`, `jobRef` and `printerRef`. Makes the reference of document 1 of
  // the job (null when the job has none) and owns it.
  JobConfig(AccessorRef_T accessor, CvDPRef_T jobRef, CvDPRef_T printerRef);
  ~JobConfig() override;

  // Reads the job's and the document's attributes into the record and the property lists.
  // 0, the library's status, or -1 after recording (module "prtguts"; 0x1000001 when the
  // job has no document 1).
  int32_t Get() override;
  // Writes the record and then both property lists to the job and its document.
  int32_t Modify() override;

  CvDPRef_T jobRef;
  CvDPRef_T documentRef = nullptr;
  PropertyList jobProperties;
  PropertyList documentProperties;

 private:
  static CvDPRef_T FirstDocument(AccessorRef_T accessor, CvDPRef_T jobRef);
};
