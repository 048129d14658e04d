/*
 * Lists a broker's drivers for a client platform, or uploads a driver file, by operating the
 * library's own resource list dialog without a person. RunDrivers opens the world, starts the
 * library, logs on through an AdminSession and obtains the broker's service reference, in that
 * order; the locals are released in reverse. Both commands fill the same list box through
 * listResources, and adding then selects a row and lets addResources upload it while a UiDriver
 * answers the question it asks.
 */
#include "DriverCommands.h"

#include <filesystem>
#include <memory>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "LibraryRun.h"
#include "core/Memory.h"
#include "install/ResourceInstallDlg.h"
#include "owl/UiDriver.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPRes.h"

namespace vesk::admin {

namespace {


// Whatever is neither win9x nor nt4 becomes 8, so a word added to the choices needs its own case
// in the chain.
uint32_t PlatformCode(const std::string& word) {
  const std::string chosen = ChooseFrom({"win9x", "nt4", "win2000"}, word, "a client platform");
  return chosen == "win9x" ? 2u : chosen == "nt4" ? 7u : 8u;
}

// Each UTF-16 unit outside ASCII becomes one question mark, so a character stored as a surrogate
// pair gives two. Null gives an empty string.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (size_t i = 0; text != nullptr && text[i] != 0; ++i) {
    out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  }
  return out;
}

// Releases the reference through the accessor it was made with, so that accessor must outlive this
// object; RunDrivers declares its session first for that reason.
struct HeldResourceRef {
  AccessorRef_T accessor;
  CvDPRef_T ref = nullptr;
  ~HeldResourceRef() {
    if (ref != nullptr) CvDPResReleaseRef(accessor, &ref);
  }
};

void OpenResourceService(HeldResourceRef& held, const std::string& broker) {
  std::u16string name = ToUtf16(broker);
  // The full name only borrows the buffer of `name`, which therefore has to stay alive across the
  // call.
  CvDPFullName full{0, name.data(), nullptr};
  if (int32_t status = CvDPResCreateRefBasedOnFQN(held.accessor, &full, &held.ref)) {
    if (held.accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no broker " + broker);
    ThrowCallFailure(held.accessor, "CvDPResCreateRefBasedOnFQN", status);
  }
}

// The failure with what the service said about it.
[[noreturn]] void ThrowServiceFailure(AccessorRef_T accessor, const std::string& what, int32_t status) {
  if (accessor->detailText != nullptr && accessor->detailText[0] != '\0') {
    throw std::runtime_error(what + ": " + accessor->detailText);
  }
  ThrowCallFailure(accessor, what, status);
}

int RunDrivers(const CommandLineWords& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const bool list = w[1] == "list";
  const bool add = !list;
  // Settled before the world is opened, so a wrong platform word stops the command early. A list
  // without a platform uses 7, the code of nt4.
  const uint32_t platform = list ? (w.size() == 4 ? PlatformCode(w[3]) : 7u) : PlatformCode(w[3]);
  OpenAdminWorld(line.world, line.state, list ? StateAccess::kRead : StateAccess::kWrite);
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not be started");
  AdminSession session;
  HeldResourceRef service{session.Accessor()};
  OpenResourceService(service, w[2]);

  std::string folder = add ? w[4] : std::string();
  ResourceInstallDlg dialog(nullptr, TResId("DRIVER_INST_LIST_DIALOG"), service.accessor, service.ref,
                            2, add ? folder.c_str() : nullptr, kCvDPResListDrivers, platform, nullptr,
                            nullptr, nullptr, nullptr, 16, 0);
  if (!dialog.Create()) throw std::runtime_error("the driver list could not be made");
  struct Closer {
    ResourceInstallDlg& d;
    ~Closer() { d.Destroy(); }
  } closer{dialog};
  ResourceListBox& rows = *dialog.GetList();
  // Adding passes the folder, so the rows are the driver files found there; listing passes null
  // and gets the drivers the service keeps.
  if (listResources(&rows, service.accessor, service.ref, kCvDPResListDrivers,
                    add ? folder.data() : nullptr, platform) != 0) {
    ThrowServiceFailure(service.accessor, add ? "listing " + folder : "listing the drivers", -1);
  }
  if (list) {
    std::vector<std::vector<std::string>> table{{"DRIVER", "PLATFORM", "FILE"}};
    for (int i = 0; i < rows.GetCount(); ++i) {
      const ResourceRowRecord* r = rows.RecordAt(i);
      table.push_back({rows.GetStringAt(i), r ? Narrow(r->textB) : "", r ? Narrow(r->textC) : ""});
    }
    Report report(out);
    // The heading is the first row, so a size of 1 means that no driver was found.
    if (table.size() == 1) report.Line("no drivers for this platform");
    report.Table("drivers", table);
    report.End();
    return kExitOk;
  }
  const std::string& file = w[5];
  int chosen = -1;
  // Only the last path component is compared, with case, and the first matching row wins.
  for (int i = 0; i < rows.GetCount() && chosen < 0; ++i) {
    const ResourceRowRecord* r = rows.RecordAt(i);
    if (r != nullptr && std::filesystem::path(Narrow(r->textC)).filename() == file) chosen = i;
  }
  if (chosen < 0) throw NotFoundError("no driver file " + file + " in " + folder);
  // Index -1 clears the selection of all rows, so the chosen file is the only one selected when
  // addResources runs.
  rows.SetSel(-1, false);
  rows.SetSel(chosen, true);
  const std::string name = rows.GetStringAt(chosen);
  const std::string annotation = w.size() == 7 ? w[6] : std::string();
  owl::UiDriver driver;
  // Registered before addResources, because dialog 225 comes up inside that call. Without a note
  // control 3 is clicked and field 226 stays untouched; with one the field is filled and OK
  // clicked.
  driver.OnDialog(225, [&](owl::UiDriver& d, TDialog& running) {
    if (annotation.empty()) {
      d.Click(d.Get(3, &running));
      return;
    }
    d.ReplaceText(226, annotation);
    d.Click(d.Get(IDOK, &running));
  });
  const int result = addResources(&rows, service.accessor, service.ref, kCvDPResListDrivers,
                                  folder.data(), platform);
  if (driver.PendingAnswers() > 0) driver.DropLastAnswer();
  if (result != 0) ThrowServiceFailure(service.accessor, "adding " + file, result);
  std::error_code ec;
  // The upload is already done here, so an unreadable size is shown as 0 instead of failing the
  // command.
  const auto size = std::filesystem::file_size(std::filesystem::path(folder) / file, ec);
  out << "added driver " << name << (annotation.empty() ? "" : " (" + annotation + ")") << " from "
      << file << " (" << (ec ? 0 : size) << " bytes)\n";
  return kExitOk;
}

}  // namespace

std::optional<int> RunDriverCommand(const CommandLineWords& line, std::ostream& out,
                                    std::ostream& err) {
  return RunReportingErrors("drivers", err, [&]() -> int { return RunDrivers(line, out); });
}

// RunDrivers reads its words by position and trusts these shapes: 3 or 4 words for list, 6 or 7
// for add, counting "drivers" itself.
std::vector<CommandVerb> DriverCommandVerbs() {
  return {{"drivers", {"list"}, "BROKER [PLATFORM]",
           "drivers the broker's resource service keeps for a platform (win9x, nt4 (default), "
           "win2000)"},
          {"drivers", {"add"}, "BROKER PLATFORM FOLDER FILE [NOTE]",
           "uploads a driver file from FOLDER, NOTE appended to its name; saved with the world"}};
}

}  // namespace vesk::admin
