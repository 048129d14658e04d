// What the printer benchmarks share: a world installed for the benchmark's lifetime, with an
// accessor and a reference to its printer agent "P1". Taken down again on destruction.
#pragma once

#include <memory>
#include <utility>

#include "printsvc/CvDP.h"
#include "world/WorldRegistry.h"

class BenchPrinterSession {
 public:
  explicit BenchPrinterSession(std::shared_ptr<vesk::World> world) {
    CvDPCreateAccessor("bench", &accessor);
    vesk::InstallWorld(std::move(world));
    char16_t name[] = u"P1";
    CvDPFullName full{0, name, nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref);
  }
  ~BenchPrinterSession() {
    CvDPPrtReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }
  BenchPrinterSession(const BenchPrinterSession&) = delete;
  BenchPrinterSession& operator=(const BenchPrinterSession&) = delete;

  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
};
