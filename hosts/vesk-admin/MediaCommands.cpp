/*
 * Shows and changes a printer's media and counters. RunMedia tells the forms apart by the first
 * word and the number of words, opens the world for reading or writing to match, and resolves the
 * printer's name to a reference held for the run. ShowMedia, Mount and Stats then each build the
 * wrapper they need on that accessor and reference. Wrapper failures become exceptions that leave
 * through RunReportingErrors.
 */
#include "MediaCommands.h"

#include <ctime>
#include <functional>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "printer/PrinterAvailableMedia.h"
#include "printer/PrinterMountedMedia.h"
#include "printer/PrinterStatistics.h"
#include "printer/PrinterSupportedMedia.h"
#include "printsvc/CvDP.h"

namespace vesk::admin {

namespace {


using MediaLine = CommandLineWords;

// Owns the printer reference for one run and releases it on every way out, exceptions included. It
// stays null until OpenPrinter succeeds, and a null one is not released.
struct HeldPrinterRef {
  AccessorRef_T accessor;
  CvDPRef_T ref = nullptr;
  ~HeldPrinterRef() {
    if (ref != nullptr) CvDPPrtReleaseRef(accessor, &ref);
  }
};

// Fills in the reference of a holder the caller already has, so the release is in place before the
// call that may create one. A name the service does not know becomes a not-found error; other
// failures keep the call's status.
void OpenPrinter(HeldPrinterRef& printer, const std::string& word) {
  std::u16string name = ToUtf16(word);
  CvDPFullName full{0, name.data(), nullptr};
  if (int32_t status = CvDPPrtCreateRefBasedOnFQN(printer.accessor, &full, &printer.ref)) {
    if (printer.accessor->errorWord == kCvDPErrNoSuchObject) {
      throw NotFoundError("no printer " + word);
    }
    ThrowCallFailure(printer.accessor, "CvDPPrtCreateRefBasedOnFQN", status);
  }
}

// Takes an accessor function so that the supported and the available list can share it. With
// entries C, B, A at 0, 1, 2 it returns "A, B, C".
std::string Joined(int32_t count, const std::function<const char*(int32_t)>& at) {
  if (count == 0) return "(none)";
  std::string text;
  // The lists keep the newest first: show them in the printer's order.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (!text.empty()) text += ", ";
    text += at(i);
  }
  return text;
}

// Reads all three sources before it opens the report, so a failing call leaves no half-written
// output.
void ShowMedia(AccessorRef_T accessor, CvDPRef_T printer, const std::string& name,
               std::ostream& out) {
  PrinterSupportedMedia supported(accessor, printer);
  if (int32_t rc = supported.GetList()) {
    ThrowCallFailure(accessor, "PrinterSupportedMedia::GetList", rc);
  }
  PrinterAvailableMedia available(accessor, printer);
  if (int32_t rc = available.GetList()) {
    ThrowCallFailure(accessor, "PrinterAvailableMedia::GetList", rc);
  }
  PrinterMountedMedia mounted(accessor, printer);
  // The constructor does the reading and has no return value; valid tells whether it worked, and
  // -1 stands in for the missing status.
  if (mounted.valid == 0) ThrowCallFailure(accessor, "PrinterMountedMedia", -1);
  // Two cases are kept apart: a printer with no input for media, and one whose input has nothing
  // mounted.
  std::string mountedText = mounted.inputFlag == 0 ? "(no input)"
                            : mounted.mediumName == nullptr ? "(none)"
                                                            : mounted.mediumName;
  Report report(out);
  report.Value("printer", name, "Media of " + name);
  report.Fields("media", {{"Supported", Joined(supported.GetMediaCount(),
                                        [&](int32_t i) { return supported.GetMedia(i); })},
                  {"Available", Joined(available.GetMediaCount(),
                                        [&](int32_t i) { return available.GetMedia(i); })},
                  {"Mounted", mountedText}});
  report.End();
}

void Mount(AccessorRef_T accessor, CvDPRef_T printer, const std::string& medium,
           std::ostream& out) {
  PrinterMountedMedia mounted(accessor, printer);
  if (mounted.valid == 0) ThrowCallFailure(accessor, "PrinterMountedMedia", -1);
  if (mounted.inputFlag == 0) throw std::runtime_error("the printer has no input for media");
  // Both words mean "mount nothing" and are tested before the supported list is read, so
  // unmounting does not depend on that list.
  const bool none = medium == "-" || medium == "none";
  std::string chosen;
  if (!none) {
    // Only a medium the printer supports can be mounted, in the printer's spelling.
    PrinterSupportedMedia supported(accessor, printer);
    if (int32_t rc = supported.GetList()) {
      ThrowCallFailure(accessor, "PrinterSupportedMedia::GetList", rc);
    }
    // Collected from the last index down, so the choices are in the printer's order, as Joined
    // shows them.
    std::vector<std::string> valid;
    for (int32_t i = supported.GetMediaCount() - 1; i >= 0; --i) {
      valid.emplace_back(supported.GetMedia(i));
    }
    chosen = ChooseFrom(valid, medium, "a medium this printer supports");
  }
  // Null stands for no medium. Otherwise the name passed is the one ChooseFrom returned, not the
  // word that was typed.
  if (int32_t rc = mounted.MountMedia(none ? nullptr : chosen.c_str())) {
    ThrowCallFailure(accessor, "media mount " + medium, rc);
  }
  out << (none ? std::string("no medium") : chosen) << ": mounted\n";
}

// The largest 32-bit value, 4294967295, marks a counter with no known value and must not be
// printed as a number.
std::string Counter(uint32_t value) {
  return value == static_cast<uint32_t>(-1) ? "(unknown)" : std::to_string(value);
}

// When a counter was reset, from the seconds since: "2026-12-25 09:30:00 UTC".
std::string ResetTime(uint32_t secondsSince) {
  if (secondsSince == static_cast<uint32_t>(-1)) return "(unknown)";
  // The record holds an age, not a date: with 3600 seconds since the reset and a clock at 10:00:00
  // UTC, the result is 09:00:00 UTC. The unknown marker has to be caught first, or it would be
  // taken for an age of about 136 years.
  const std::time_t at = std::time(nullptr) - static_cast<std::time_t>(secondsSince);
  std::tm tm{};
  gmtime_r(&at, &tm);
  // The formatted time takes 23 characters and a terminator, so 32 bytes are enough for four-digit
  // years.
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

void Stats(AccessorRef_T accessor, CvDPRef_T printer, bool reset, const std::string& name,
           std::ostream& out) {
  PrinterStatistics stats(accessor, printer);
  if (int32_t rc = stats.Get()) ThrowCallFailure(accessor, "PrinterStatistics::Get", rc);
  if (reset) {
    // Get has filled the record before this, so pagesPrinted keeps the value just read; only the
    // two job counters and the two ages are set to 0 before Reset.
    stats.jobsPrinted = stats.jobsCancelled = 0;
    stats.secondsSinceReset = stats.secondsSincePagesReset = 0;
    if (int32_t rc = stats.Reset()) ThrowCallFailure(accessor, "PrinterStatistics::Reset", rc);
    out << name << ": counters reset\n";
    return;
  }
  Report report(out);
  report.Value("printer", name, "Statistics of " + name);
  report.Fields("statistics", {{"Pages printed", Counter(stats.pagesPrinted)},
                               {"Jobs printed", Counter(stats.jobsPrinted)},
                               {"Jobs cancelled", Counter(stats.jobsCancelled)},
                               {"Counters reset", ResetTime(stats.secondsSinceReset)},
                               {"Pages reset", ResetTime(stats.secondsSincePagesReset)}});
  report.End();
}

int RunMedia(const MediaLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const bool media = w[0] == "media";
  // "media PRINTER" is two words and only reads; "media PRINTER mount MEDIUM" is four and writes.
  // For stats the second word decides.
  const bool reads = media ? w.size() == 2 : w[1] == "show";
  OpenAdminWorld(line.world, line.state, reads ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  // Declared after the session so that the reference is released before the session ends.
  HeldPrinterRef printer{session.Accessor()};
  // The printer is the second word after media but the third after stats, where the verb comes
  // first.
  const std::string& name = media ? w[1] : w[2];
  OpenPrinter(printer, name);
  if (!media) {
    Stats(printer.accessor, printer.ref, w[1] == "reset", name, out);
  } else if (w.size() == 2) {
    ShowMedia(printer.accessor, printer.ref, name, out);
  } else {
    Mount(printer.accessor, printer.ref, w[3], out);
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunMediaCommand(const CommandLineWords& line, std::ostream& out,
                                   std::ostream& err) {
  // The first word, media or stats, is passed as the command's name, since both commands share
  // this function.
  return RunReportingErrors(line.words[0], err, [&]() -> int { return RunMedia(line, out); });
}

// The media forms have no verb words, because a printer's name follows directly; RunMedia
// separates the two by word count. A new media form would have to differ in that count too, or
// RunMedia would treat it as a mount.
std::vector<CommandVerb> MediaCommandVerbs() {
  return {{"media", {}, "PRINTER", "supported, available and mounted media of a printer"},
          {"media", {}, "PRINTER mount MEDIUM|-", "mounts MEDIUM (\"none\" or \"-\": none); saved with the world"},
          {"stats", {"show"}, "PRINTER", "the printer's counters"},
          {"stats", {"reset"}, "PRINTER", "job counters and reset times to 0; saved with the world"}};
}

}  // namespace vesk::admin
