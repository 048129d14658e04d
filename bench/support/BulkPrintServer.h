// A private print server for the benchmarks that measure against one: the test fixture's
// server with its queue "bulk" stopped (nothing prints while measuring) and holding
// kBulkJobs jobs printed with lp. One per program, stopped when the program ends; Up()
// says whether the scheduler could run on this machine.
#pragma once

#include <memory>
#include <string>

#include "support/PrivateCupsServer.h"

namespace vesk::bench {

inline constexpr int kBulkJobs = 1000;

inline test::PrivateCupsServer* BulkPrintServer() {
  static const std::unique_ptr<test::PrivateCupsServer> server = [] {
    auto s = std::make_unique<test::PrivateCupsServer>();
    if (!s->Up() || !s->AddQueue("bulk")) return s;
    s->Run({"cupsdisable", "bulk"});
    const std::string file = s->WriteFile("doc.txt", "a line of text\n");
    for (int i = 0; i < kBulkJobs; ++i) {
      s->Run({"lp", "-d", "bulk", "-t", "doc" + std::to_string(i), file});
    }
    return s;
  }();
  return server.get();
}

}  // namespace vesk::bench
