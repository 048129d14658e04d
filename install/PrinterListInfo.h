// The two kinds of rows of the printer selection dialog: ShortListPrinterInfo for a printer
// installed on this workstation and LongListPrinterInfo for one that can be installed. The
// install dialog reads and fills them too. Each owns its texts and the printer reference it
// made, and releases them when destroyed.
#pragma once

#include <cstdint>

#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPTypes.h"

class ShortListPrinterInfo {
 public:
  explicit ShortListPrinterInfo(AccessorRef_T accessor) : accessor(accessor) {}
  ~ShortListPrinterInfo();
  ShortListPrinterInfo(const ShortListPrinterInfo&) = delete;
  ShortListPrinterInfo& operator=(const ShortListPrinterInfo&) = delete;

  // Makes the printer reference from the registered name when there is none. 0 or the
  // client library's status.
  CvDPStatus EnsureRef();

  AccessorRef_T accessor;
  CvDPRef_T printer = nullptr;
  char* printerName = nullptr;  // the registered name, as the Windows printer name
  char* secondText = nullptr;   // not set by the selection dialog
  char* regName = nullptr;
  char* port = nullptr;
};

class LongListPrinterInfo {
 public:
  static constexpr size_t kNameSize = 128;
  static constexpr size_t kTextSize = 256;

  explicit LongListPrinterInfo(AccessorRef_T accessor) : accessor(accessor) {}
  virtual ~LongListPrinterInfo();
  LongListPrinterInfo(const LongListPrinterInfo&) = delete;
  LongListPrinterInfo& operator=(const LongListPrinterInfo&) = delete;

  // Makes the printer reference when there is none: by address and name for name kind 4,
  // by directory name otherwise (in the accessor's current tree). 0 or the library's status.
  CvDPStatus EnsureRef();
  // Copies the directory-name record (name kind 2) or the address (name kind 4) into the
  // entry, re-aiming the pointers into its own copy, and sets the name kind.
  void SetDirectoryName(const CvDPNSrvFQNBuffer& fqn);
  void SetAddress(const CvDPNetAddress& address);

  char name[kNameSize] = {};
  char text1[kTextSize] = {};
  char text2[kTextSize] = {};
  uint32_t nameKind = 0;        // kCvDPNameKindDirectory or kCvDPNameKindAddress
  uint32_t transportFlags = 0;  // 1 IPX, 2 IP
  CvDPRef_T printer = nullptr;
  AccessorRef_T accessor;
  union {
    CvDPNSrvFQNBuffer fqn;
    CvDPPrtAddressBuffer address;
  } id{};
};

// Copies `text` into `out` (`size` bytes), cut to fit on a character boundary of the local
// (UTF-8) text and terminated.
void HeyCopyLocalCut(char* out, size_t size, const char* text);
