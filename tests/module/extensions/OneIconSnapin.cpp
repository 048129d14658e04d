// An extension that serves every printer and gives only one of the two icons a row needs,
// and both bitmaps.
#include <cstdint>

namespace {
// Stand-ins for pictures: the viewer must not take a lone icon, so the value is never used.
int lone;
}

extern "C" __attribute__((visibility("default"))) int32_t VeskUserSnapinProc(uint32_t, uint32_t message,
                                                                             intptr_t first,
                                                                             intptr_t second,
                                                                             intptr_t third) {
  switch (message) {
    case 310:
      if (third != 0) *reinterpret_cast<uint32_t*>(third) = 77;
      return 1;
    case 313:
      *reinterpret_cast<void**>(first) = &lone;
      *reinterpret_cast<void**>(second) = nullptr;
      return 0;
    default:
      return 0;
  }
}
