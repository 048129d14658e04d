// An extension that dies in its first call on either side.
#include <csignal>
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t VeskUserSnapinProc(uint32_t, uint32_t,
                                                                             intptr_t, intptr_t,
                                                                             intptr_t) {
  // The default action of SIGSEGV ends the process here. The return below is reached only if the
  // host ignores the signal or has a handler that returns.
  std::raise(SIGSEGV);
  return 1;
}

extern "C" __attribute__((visibility("default"))) int32_t VeskSnapinProc(void*, uint32_t, uint32_t,
                                                                         intptr_t) {
  std::raise(SIGSEGV);
  return 1;
}
