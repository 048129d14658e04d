#include <cstdio>

#include "core/VersionInfo.h"

int main() {
  std::printf("vesk-admin %s\n", VeskVersion());
  return 0;
}
