// Finding a job configuration by name keeps giving the first entry of that name (any
// letter case) through the printer's own removals and additions, the ways back of a
// failed save, and edits of the list that the table is not told of; and a change (a
// removal and an addition under the same name) keeps the configuration where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
  // Read-only indexing: a changing one would first close the places removals left.
  EXPECT_EQ(config, &std::as_const(p.jobConfigurations)[*at]) << name;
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
      case 2:  // a change: the removal and the addition again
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

// The names in list order, as a reader sees them.
std::vector<std::string> Names(const Printer& p) {
  std::vector<std::string> names;
  for (const JobConfiguration& c : p.jobConfigurations) names.push_back(c.name);
  return names;
}

// The order a reader must see: a plain list of names and the removal just before, whose
// place an addition of that name fills (a failed lookup changes nothing in between).
struct OrderModel {
  std::vector<std::string> names;
  std::optional<std::pair<std::string, size_t>> removed;

  std::vector<std::string>::iterator Named(std::string_view wanted) {
    return std::find_if(names.begin(), names.end(),
                        [&](const std::string& n) { return NamesEqual(n, wanted); });
  }
  void Remove(std::vector<std::string>::iterator at) {
    removed = {{*at, static_cast<size_t>(at - names.begin())}};
    names.erase(at);
  }
  void Add(const std::string& name) {
    if (removed && NamesEqual(removed->first, name)) {
      names.insert(names.begin() + static_cast<std::ptrdiff_t>(removed->second), name);
    } else {
      names.push_back(name);
    }
    removed.reset();
  }
};

// Every step of the stand-in's change path against that model: a change stays in place, a
// new name goes to the end, a removal closes up, a rename keeps the table current without
// being told, and each way back restores the list and
// the pending removal exactly; lookups agree with the order throughout, also once the
// empty places are closed by a changing walk.
TEST(JobConfigurationTableTest, ChangesStayInPlaceAndEveryWayBackRestoresTheList) {
  Printer p;
  OrderModel model;
  for (int i = 0; i < 30; ++i) {
    p.AddJobConfiguration(JobConfiguration{"c" + std::to_string(i)});
    model.Add("c" + std::to_string(i));
  }
  std::mt19937 random(29);
  for (int step = 0; step < 4000; ++step) {
    const std::string name = "c" + std::to_string(random() % 45);
    const auto at = model.Named(name);
    const bool stored = at != model.names.end();
    JobConfigurationList::Place place;
    switch (random() % 7) {
      case 0:
      case 1: {  // a change, in another letter case and with new contents
        ASSERT_EQ(p.RemoveJobConfiguration(name, &place).has_value(), stored) << name;
        if (stored) model.Remove(at);
        JobConfiguration changed{"C" + name.substr(1)};
        changed.jobAttributes["k"] = {Value{}};
        p.AddJobConfiguration(changed);
        model.Add(changed.name);
        break;
      }
      case 2:  // removed for good
        ASSERT_EQ(p.RemoveJobConfiguration(name, &place).has_value(), stored);
        if (stored) model.Remove(at);
        break;
      case 3:  // a removal whose save failed
        if (std::optional<JobConfiguration> removed = p.RemoveJobConfiguration(name, &place)) {
          p.jobConfigurations.PutBack(place, std::move(*removed));
          model.removed.reset();
        }
        break;
      case 4: {  // an addition whose save failed, after a removal or not
        if (random() % 2 == 0 && p.RemoveJobConfiguration(name, &place)) model.Remove(at);
        const std::string added = random() % 2 == 0 ? name : name + "x";
        if (model.Named(added) == model.names.end()) {
          p.jobConfigurations.TakeBack(p.AddJobConfiguration(JobConfiguration{added}));
        }
        break;
      }
      case 5: {  // renamed in place, onto a free name or back to its own in another case
        const std::string to = random() % 2 == 0 ? "c" + std::to_string(random() % 45)
                                                 : "C" + name.substr(1);
        const auto taken = model.Named(to);
        if (taken != model.names.end() && taken != at) break;
        ASSERT_EQ(p.jobConfigurations.Rename(name, to, p.indexes.Generation()), stored);
        if (stored) {
          *at = to;
          model.removed.reset();
        }
        break;
      }
      default:  // a changing walk closes the empty places
        if (random() % 8 == 0) {
          size_t count = 0;
          for (JobConfiguration& c : p.jobConfigurations) count += c.name.empty() ? 0 : 1;
          ASSERT_EQ(count, model.names.size());
        }
        break;
    }
    ASSERT_EQ(Names(p), model.names) << "step " << step;
    ASSERT_EQ(p.jobConfigurations.size(), model.names.size());
    for (int probe = 0; probe < 3; ++probe) {
      const std::string asked = "c" + std::to_string(random() % 45);
      const auto expected = model.Named(asked);
      ASSERT_EQ(Found(p, asked), expected == model.names.end() ? -1 : expected - model.names.begin())
          << "step " << step << " " << asked;
    }
  }
  // A copy and a comparison see the configurations only.
  const Printer copy = p;
  EXPECT_EQ(Names(copy), model.names);
  EXPECT_TRUE(copy.jobConfigurations == p.jobConfigurations);
}

}  // namespace
}  // namespace vesk
