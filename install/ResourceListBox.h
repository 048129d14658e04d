// ResourceListBox: a list box of the resources of one kind that a broker's resource service
// offers (for one client platform), which can also upload the selected files of a
// workstation folder to the service. listResources, addResources and destroyResList do the
// same work for a host that owns its own list box.
#pragma once

#include <cstdint>

#include "controls/HeyListBox.h"
#include "printsvc/CvDPRes.h"
#include "printsvc/CvDPTypes.h"

// The record behind a row of a banner page or driver listing (font rows have none). Every
// text is the list's own copy (MyMalloc), freed with the row.
struct ResourceRowRecord {
  char16_t* textA;  // banner pages: the name; drivers: the first text
  char16_t* textB;
  char16_t* textC;  // the file; its base name is what addResources uploads
  char* localName;  // drivers: the driver's name as shown; null otherwise
};

class ResourceListBox : public HeyListBox {
 public:
  using HeyListBox::HeyListBox;
  ~ResourceListBox() override;

  // listResources / addResources under the wait cursor.
  int ListResources(AccessorRef_T accessor, void* resourceRef, CvDPResourceListTypeEnum type,
                    char* path, uint32_t platform);
  int AddResources(AccessorRef_T accessor, void* resourceRef, CvDPResourceListTypeEnum type,
                   char* path, uint32_t platform);
  void DestroyList();

  // The selected row's texts as fresh copies (each freed with MyFree); with no selection
  // the platform and three null texts.
  void GetSelectedDriverInfo(CvDPResListDrvFiles2* info);
  // The selected row's printer identifier: its local name as a new 16-bit text, and texts A
  // and B pointing into the row's record. Nothing is filled without a selected row with a
  // record; returns whether it was filled.
  bool GetSelResourcePrinterID(AccessorRef_T accessor, CvDPResourcePrinterId* id);

  // The first selected row, or -1.
  int SelectedRow() const;
  // The record of `index`, or null.
  const ResourceRowRecord* RecordAt(int index) const;

 protected:
  void CleanupWindow() override;
};

// 0, or -1 when the listing failed (rows added before the failure stay).
int listResources(ResourceListBox* list, AccessorRef_T accessor, void* resourceRef,
                  CvDPResourceListTypeEnum type, char* path, uint32_t platform);
// Uploads the selected rows' files from `path`: 0, -1 on a failure, 2 when the user
// cancelled the annotation dialog.
int addResources(ResourceListBox* list, AccessorRef_T accessor, void* resourceRef,
                 CvDPResourceListTypeEnum type, char* path, uint32_t platform);
// Frees every row's record and empties the list. 0.
int destroyResList(ResourceListBox* list);
