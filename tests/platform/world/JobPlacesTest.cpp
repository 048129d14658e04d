// Finding a job by id keeps giving the right job however the queue changes in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "world/World.h"

namespace vesk {
namespace {

Printer Queue(int n) {
  Printer p;
  for (int i = 1; i <= n; ++i) {
    Job j;
    j.id = static_cast<uint32_t>(i * 10);
    j.name = "j" + std::to_string(i);
    p.jobs.push_back(j);
  }
  return p;
}

TEST(JobPlacesTest, FindJobFollowsEveryChangeOfTheQueue) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Job>&)> change;
  };
  const Case cases[] = {
      {"the first removed", [](auto& jobs) { jobs.erase(jobs.begin()); }},
      {"one added at the end", [](auto& jobs) { jobs.push_back(Job{99, "new"}); }},
      {"one removed and one added", [](auto& jobs) {
         jobs.erase(jobs.begin() + 1);
         jobs.push_back(Job{99, "new"});
       }},
      {"the last moved first", [](auto& jobs) { std::rotate(jobs.begin(), jobs.end() - 1, jobs.end()); }},
      {"one added in the middle and another moved", [](auto& jobs) {
         jobs.insert(jobs.begin() + 2, Job{77, "mid"});
         std::swap(jobs.front(), jobs.back());
       }},
      {"all gone", [](auto& jobs) { jobs.clear(); }},
  };
  for (const Case& c : cases) {
    Printer p = Queue(5);
    for (const Job& j : p.jobs) ASSERT_EQ(p.FindJob(j.id), &j);  // the table is made
    c.change(p.jobs);
    for (const Job& j : p.jobs) EXPECT_EQ(p.FindJob(j.id), &j) << c.what << " " << j.id;
    for (uint32_t gone : {5u, 1000u}) EXPECT_EQ(p.FindJob(gone), nullptr) << c.what;
  }
  // A copy has its own table and compares equal whatever the tables hold.
  Printer a = Queue(3);
  a.FindJob(20);
  Printer b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(b.FindJob(20), &b.jobs[1]);
}

}  // namespace
}  // namespace vesk
