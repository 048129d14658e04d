/*
 * Builds the row entries of a printer list and makes their library references on demand. EnsureRef
 * creates a reference on the first call and keeps it for later ones, and the destructors release
 * it through the same accessor, which must therefore outlive the entry. HeyCopyLocalCut fits text
 * into fixed buffers.
 */
#include "install/PrinterListInfo.h"

#include <algorithm>
#include <cstring>

#include "core/Memory.h"
#include "viewer/ItemInfo.h"
#include "viewer/ViewerText.h"

ShortListPrinterInfo::~ShortListPrinterInfo() {
  if (printer != nullptr) CvDPPrtReleaseRef(accessor, &printer);
  MyFree(printerName);
  MyFree(secondText);
  MyFree(regName);
  MyFree(port);
}

CvDPStatus ShortListPrinterInfo::EnsureRef() {
  if (printer != nullptr) return 0;
  OwnedWide name = ToWide(accessor, regName);
  if (!name) return -1;
  CvDPText text = TextRecord(name.get());
  CvDPStatus status = CvDPPrtCreateRefBasedOnRegName(accessor, &text, &printer);
  // Null again after a failure, so the next call retries and the destructor has nothing to
  // release.
  if (status != 0) printer = nullptr;
  return status;
}

LongListPrinterInfo::~LongListPrinterInfo() {
  if (printer != nullptr) CvDPPrtReleaseRef(accessor, &printer);
}

CvDPStatus LongListPrinterInfo::EnsureRef() {
  if (printer != nullptr) return 0;
  CvDPStatus status = 0;
  if (nameKind == kCvDPNameKindAddress) {
    OwnedWide label = ToWide(accessor, name);
    if (!label) return -1;
    CvDPText text = TextRecord(label.get());
    status = CvDPPrtCreateRefBasedOnAddr(accessor, &id.address.address, &text, &printer);
  } else {
    status = CvDPPrtCreateRefBasedOnFQN(accessor, &id.fqn.record, &printer);
  }
  if (status != 0) printer = nullptr;
  return status;
}

// The name and the address share one union, so nameKind must change together with the copy:
// EnsureRef picks the member to read by it.
void LongListPrinterInfo::SetDirectoryName(const CvDPNSrvFQNBuffer& fqn) {
  nameKind = kCvDPNameKindDirectory;
  CopyFQN(&id.fqn, &fqn);
}

void LongListPrinterInfo::SetAddress(const CvDPNetAddress& address) {
  nameKind = kCvDPNameKindAddress;
  CopyAddress(&id.address, &address);
}

void HeyCopyLocalCut(char* out, size_t size, const char* text) {
  if (out == nullptr || size == 0) return;
  size_t n = text == nullptr ? 0 : strnlen(text, size);
  if (n >= size) {
    // With size 4 and "ab" plus a three-byte character, n starts at 3 on a continuation byte,
    // steps back to 2, and "ab" is kept.
    n = size - 1;
    // Never end inside a character: step back over continuation bytes of a cut one.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n != 0) std::memcpy(out, text, n);
  out[n] = '\0';
}
