// Printers working through their queues on the platform clock.
//
// A printer whose state is "idle" or "printing" prints the first job of its queue that is
// "printing", or else starts the first "pending" one; held, paused and completed jobs are
// passed over. A job takes pages * 3600000 / pages-per-hour milliseconds of printing; its
// pages are Job::pages or, when that is 0, its size (entry 119) in started blocks of
// kBytesPerPage (at least 1); the speed is the printer's print speed (entry 11) in its speed
// unit (entry 10, a SpeedUnit), else kDefaultPagesPerHour. A completed job counts in the printer's
// statistics (pages printed own 3.0.78, jobs printed own 3.2.17) and leaves the queue, or
// stays as "completed" while its retention period (own 1.0.38, seconds) lasts. The printer
// then starts the next job at the moment the last one completed, so every process that
// loads the same world works out the same queue. A paused, shut down or disabled printer
// prints nothing. The printer's state follows: "printing" while a job prints, "idle"
// otherwise.
//
// Progress is kept in the jobs (Job::printedMs, printingSinceMs, completedAtMs) in
// wall-clock milliseconds. Catching up changes the world in memory only; the next change
// that is saved keeps it.
//
// Threads: the UI thread only, like every change to the world.
#pragma once

#include <cstdint>
#include <vector>

#include "world/World.h"
#include "world/WorldChanges.h"

namespace vesk {

// The values of a printer's speed unit (entry 10).
enum class SpeedUnit : uint32_t {
  kPagesPerMinute = 1,
  kInchesPerMinute = 2,  // plotters: inches of media
  kLinesPerMinute = 3,   // line printers
  kPagesPerHour = 8,
};

class LiveQueues {
 public:
  static constexpr uint32_t kBytesPerPage = 40000;
  static constexpr uint32_t kDefaultPagesPerHour = 600;
  // How a speed in inches or lines becomes pages: a letter-length sheet of media, a
  // page of lines.
  static constexpr uint32_t kInchesPerPage = 11;
  static constexpr uint32_t kLinesPerPage = 60;

  // Queues move from now on: every move of a virtual platform clock catches up at once
  // (tests); on the real clock a host calls CatchUp from a timer. Start again after
  // installing another platform clock.
  static void Start();
  static void Stop();
  static bool Running();

  // Brings the current world's queues up to the platform clock and publishes what changed.
  // Does nothing unless running.
  static void CatchUp();

  // Brings the queues of `world` up to `nowMs` (wall-clock ms) and returns what changed,
  // without publishing. Works whether or not the queues are running.
  static std::vector<WorldChange> Advance(World& world, int64_t nowMs);
  // The same for one printer.
  static void AdvancePrinter(Printer& printer, int64_t nowMs, std::vector<WorldChange>& out);

  static uint32_t JobPages(const Job& job);
  // The printer's speed in pages per hour: entries 10 and 11 when both are there with a
  // known unit and a speed above 0 (at least one page an hour), else kDefaultPagesPerHour.
  static uint32_t PagesPerHour(const Printer& printer);
  // Milliseconds of printing the job needs in all.
  static int64_t JobDurationMs(const Printer& printer, const Job& job);
  // Pages of the job printed by `nowMs`.
  static uint32_t PagesPrinted(const Printer& printer, const Job& job, int64_t nowMs);
};

}  // namespace vesk
