// A shared object named like an extension that exports neither entry point.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t SomethingElse() { return 1; }
