// Finding a job configuration by name keeps giving the first entry of that name (any
// letter case) through the printer's own removals and additions, the ways back of a
// failed save, and edits of the list that the table is not told of.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "world/World.h"

namespace vesk {
namespace {

// The first position of `name` by a plain walk; -1 when absent.
int Walk(const Printer& p, std::string_view name) {
  for (size_t at = 0; at < p.jobConfigurations.size(); ++at) {
    if (NamesEqual(p.jobConfigurations[at].name, name)) return static_cast<int>(at);
  }
  return -1;
}

int Found(Printer& p, std::string_view name) {
  const auto at = p.FindJobConfigurationIndex(name);
  JobConfiguration* config = p.FindJobConfiguration(name);
  EXPECT_EQ(config == nullptr, !at.has_value()) << name;
  if (!at) return -1;
  EXPECT_EQ(config, &p.jobConfigurations[*at]) << name;
  return static_cast<int>(*at);
}

TEST(JobConfigurationTableTest, LookupsAgreeWithAWalkThroughEveryKindOfChange) {
  constexpr int kNames = 40;
  Printer p;
  for (int i = 0; i < 20; ++i) p.AddJobConfiguration(JobConfiguration{"c" + std::to_string(i)});
  std::mt19937 random(17);
  for (int step = 0; step < 3000; ++step) {
    const std::string name = "c" + std::to_string(random() % kNames);
    const int at = Walk(p, name);
    switch (random() % 8) {
      case 0:
      case 1:
      case 2:  // a change: the removal and the addition again at the end
        if (at >= 0) {
          JobConfiguration config = p.TakeJobConfiguration(static_cast<size_t>(at));
          p.AddJobConfiguration(std::move(config));
        } else {
          p.AddJobConfiguration(JobConfiguration{name});
        }
        break;
      case 3:  // a removal put back where it was, as a failed save does
        if (at >= 0) {
          JobConfiguration config = p.TakeJobConfiguration(static_cast<size_t>(at));
          p.InsertJobConfiguration(static_cast<size_t>(at), std::move(config));
        }
        break;
      case 4:  // removed for good
        if (at >= 0) p.TakeJobConfiguration(static_cast<size_t>(at));
        break;
      case 5:  // a second entry of a name, in another letter case
        if (at >= 0 && random() % 4 == 0) {
          p.AddJobConfiguration(JobConfiguration{"C" + name.substr(1)});
        }
        break;
      case 6:  // renamed in place, the table told
        if (at >= 0 && random() % 4 == 0) {
          const std::string renamed = "c" + std::to_string(random() % kNames);
          p.jobConfigurations[static_cast<size_t>(at)].name = renamed;
          p.indexes.Changed();
        }
        break;
      default:  // edited directly, the table not told
        if (random() % 16 == 0 && !p.jobConfigurations.empty()) p.jobConfigurations.pop_front();
        break;
    }
    for (int probe = 0; probe < 3; ++probe) {
      const std::string asked = (probe == 0 ? "C" : "c") + std::to_string(random() % kNames);
      ASSERT_EQ(Found(p, asked), Walk(p, asked)) << "step " << step << " " << asked;
    }
    if (step % 50 == 0) {
      for (int i = 0; i < kNames; ++i) {
        const std::string asked = "c" + std::to_string(i);
        ASSERT_EQ(Found(p, asked), Walk(p, asked)) << "step " << step << " " << asked;
      }
    }
  }
}

}  // namespace
}  // namespace vesk
