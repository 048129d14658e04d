// The media defined on a printer agent as its default objects of the media class, as a
// list of names kept in step with the agent. Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

class PrinterAvailableMedia {
 public:
  // Stores both (the caller keeps them); the list starts empty.
  PrinterAvailableMedia(AccessorRef_T accessor, CvDPRef_T printerRef);
  // Destroys the manager reference when one was set.
  ~PrinterAvailableMedia();
  PrinterAvailableMedia(const PrinterAvailableMedia&) = delete;
  PrinterAvailableMedia& operator=(const PrinterAvailableMedia&) = delete;

  // Lists the media objects into the list (emptied first): each object's own 4.0.0 names
  // its medium (an identifier by its exact display text, else the name). An object whose
  // set cannot be copied is skipped; a name listed twice fails the listing. Returns 0, the
  // library's status, or -1 with the record set.
  int32_t GetList();
  // Create or delete the medium's object, keeping the list in step as
  // PrinterSupportedMedia's AddMedia and RemoveMedia do (0xB0002 / 0xB0003 without a call).
  int32_t AddMedia(const char* name);
  int32_t RemoveMedia(const char* name);
  // As PrinterSupportedMedia's.
  int32_t GetMediaCount() const;
  const char* GetMedia(int32_t index);
  const char* FindMedia(const char* name);

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  CvDPRef_T managerRef = nullptr;  // never set by the class; destroyed with it when set
  HeyList media;
};
