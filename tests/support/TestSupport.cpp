#include "support/TestSupport.h"

#include <cstdlib>

namespace vesk::test {

std::string ShareDir() {
  const char* dir = std::getenv("VESK_SHARE_DIR");
  return dir ? dir : "share";
}

}  // namespace vesk::test
