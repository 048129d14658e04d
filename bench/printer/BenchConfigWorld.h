// The stored configurations the configuration benchmarks share: a printer P1 with
// configurations C0 to C(count-1), each with a priority, a hold, a message, a copy count and
// a medium.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "world/World.h"

inline const std::string kBenchOwnArcs = "1.3.6.1.4.1.32473.1.2.";
inline const std::string kBenchEntryArcs = kBenchOwnArcs + "50.";

// A value of `type`: a number, or with `text` a name-or-identifier in its text form.
inline vesk::Value BenchValue(uint32_t type, int64_t number, std::string text = {}) {
  vesk::Value v;
  v.type = type;
  v.number = number;
  if (!text.empty()) {
    v.form = 2;
    v.text = std::move(text);
  }
  return v;
}

// A world of one printer, P1, storing `count` configurations.
inline std::shared_ptr<vesk::World> BenchConfigWorld(int count) {
  const std::string& own = kBenchOwnArcs;
  const std::string& entry = kBenchEntryArcs;
  auto world = std::make_shared<vesk::World>();
  world->tree = "T";
  vesk::Printer& printer = world->printers.emplace_back();
  printer.name = "P1";
  printer.notificationAvailable = false;
  for (int i = 0; i < count; ++i) {
    printer.jobConfigurations.push_back(
        {"C" + std::to_string(i),
         {{entry + "92", {BenchValue(57, 1 + i % 100)}},
          {own + "1.0.32", {BenchValue(34, i % 2)}},
          {own + "1.2.5", {BenchValue(4, 0, "Job " + std::to_string(i))}}},
         {{entry + "94", {BenchValue(13, 1 + i % 5)}}, {own + "2.0.63", {BenchValue(74, 0, "A4")}}}});
  }
  return world;
}
