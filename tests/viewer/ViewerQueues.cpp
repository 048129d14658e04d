/*
 * Gives viewer tests one set of queue operations over two backends, one editing the in-memory
 * world and the other driving a private CUPS server with its command-line tools. The world backend
 * changes the current world's records first and then publishes a matching change. The server
 * backend keeps no job state of its own: each question is answered by running lpstat again and
 * parsing its text. A test puts the starting world in place, calls Start, and only then prints,
 * cancels or stops.
 */
#include "ViewerQueues.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "printsvc/CvDPIpp.h"
#include "support/WorldBuilder.h"
#include "world/WorldChanges.h"
#include "world/WorldRegistry.h"

namespace vesk::test {

namespace {

// Matches the user that People() creates, alice in Sales under Acme.
const char* const kAlice = "CN=alice.OU=Sales.O=Acme";

WorldBuilder People() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  return b;
}

class WorldQueues final : public ViewerQueues {
 public:
  // "paused" is the state Stopped() looks for, so front counts as stopped from the beginning.
  vesk::World StartingWorld() const override {
    WorldBuilder b = People();
    b.Printer("front").WithDirectoryObject("Sales").InstalledOnWorkstation().State("paused");
    b.Printer("back").WithDirectoryObject("Sales").InstalledOnWorkstation().State("idle");
    return b.Build();
  }
  bool Start(std::string*) override { return true; }

  uint32_t Print(const std::string& queue, const std::string& title) override {
    std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
    vesk::Job job;
    job.id = world->AllocateId();
    job.name = title;
    job.owner = kAlice;
    job.state = "pending";
    // The queue must exist, as the lookup result is used unchecked. The job is stored before the
    // change is published, so whoever reacts to the id can already find it.
    world->FindPrinter(queue)->jobs.push_back(job);
    vesk::PublishWorldChanges({vesk::JobWorldChange(vesk::WorldChangeKind::kJobAdded,
                                                    vesk::WorldChangeReason::kNone, queue, job.id)});
    return job.id;
  }
  std::vector<uint32_t> Waiting(const std::string& queue) override {
    std::vector<uint32_t> ids;
    for (const vesk::Job& j : vesk::CurrentWorld()->FindPrinter(queue)->jobs) {
      // Paused jobs count as waiting; only completed ones are left out.
      if (j.state != "completed") ids.push_back(j.id);
    }
    return ids;
  }
  bool Held(const std::string& queue, uint32_t id) override {
    for (const vesk::Job& j : vesk::CurrentWorld()->FindPrinter(queue)->jobs) {
      if (j.id == id) return j.state == "paused";
    }
    return false;
  }
  void CancelOutside(const std::string& queue, uint32_t id) override {
    for (vesk::Job& j : vesk::CurrentWorld()->FindPrinter(queue)->jobs) {
      if (j.id == id) j.state = "completed";  // kept, as the server keeps its history
    }
    vesk::PublishWorldChanges({vesk::JobWorldChange(vesk::WorldChangeKind::kJobRemoved,
                                                    vesk::WorldChangeReason::kCancelled, queue, id)});
  }
  void StopOutside(const std::string& queue, bool stop) override {
    vesk::CurrentWorld()->FindPrinter(queue)->state = stop ? "paused" : "idle";
    vesk::PublishWorldChanges({vesk::PrinterStateWorldChange(queue, stop ? "paused" : "idle")});
  }
  bool Stopped(const std::string& queue) override {
    return vesk::CurrentWorld()->FindPrinter(queue)->state == "paused";
  }
};

class ServerQueues final : public ViewerQueues {
 public:
  // The client goes back to the world here, before server_ is destroyed as a member.
  ~ServerQueues() override { CvDPIppUseWorld(); }
  vesk::World StartingWorld() const override { return People().Build(); }
  bool Start(std::string* why) override {
    if (!server_.Up()) {
      *why = "no print server of our own: " + server_.Why();
      return false;
    }
    for (const char* q : {"front", "back"}) {
      if (!server_.AddQueue(q)) {
        *why = std::string("the server did not add queue ") + q;
        return false;
      }
    }
    // Front is stopped before the client is pointed at the server, so it is first seen in that
    // state.
    server_.Run({"cupsdisable", "front"});
    if (CvDPIppUseServer(server_.Uri().c_str(), 3000) != 0) {
      *why = std::string("the server could not be used: ") + CvDPIppLastMessage();
      return false;
    }
    return true;
  }

  uint32_t Print(const std::string& queue, const std::string& title) override {
    return server_.SubmitWithLp(queue, server_.WriteFile("doc.txt", "some text\n"), {"-t", title});
  }
  std::vector<uint32_t> Waiting(const std::string& queue) override {
    std::vector<uint32_t> ids;
    std::istringstream lines(server_.Run({"lpstat", "-o", queue}));
    const std::string lead = queue + "-";
    for (std::string line; std::getline(lines, line);) {
      // With queue "front", a line starting "front-12 " has its lead skipped and yields 12, as
      // strtoul stops at the space.
      if (line.starts_with(lead)) ids.push_back(static_cast<uint32_t>(std::strtoul(line.c_str() + lead.size(), nullptr, 10)));
    }
    return ids;
  }
  bool Held(const std::string& queue, uint32_t id) override {
    // The job's block of `lpstat -l`: its line and the indented ones below it.
    std::istringstream lines(server_.Run({"lpstat", "-l", "-o", queue}));
    // The trailing space keeps job 1 from matching the line of job 12.
    const std::string mine = queue + "-" + std::to_string(id) + " ";
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
      // An unindented line starts a new job's block and so decides inside again; indented and
      // empty lines leave it alone.
      if (!line.empty() && line[0] != ' ' && line[0] != '\t') inside = line.starts_with(mine);
      if (inside && line.find("job-hold-until-specified") != std::string::npos) return true;
    }
    return false;
  }
  void CancelOutside(const std::string& queue, uint32_t id) override {
    server_.Run({"cancel", queue + "-" + std::to_string(id)});
  }
  void StopOutside(const std::string& queue, bool stop) override {
    server_.Run({stop ? "cupsdisable" : "cupsenable", queue});
  }
  bool Stopped(const std::string& queue) override {
    // Output without the word, even empty output, reads as not stopped.
    return server_.Run({"lpstat", "-p", queue}).find("disabled") != std::string::npos;
  }

 private:
  PrivateCupsServer server_;
};

}  // namespace

std::unique_ptr<ViewerQueues> ViewerQueues::On(QueuesOn where) {
  if (where == QueuesOn::kServer) return std::make_unique<ServerQueues>();
  return std::make_unique<WorldQueues>();
}

}  // namespace vesk::test
