/*
 * Shows and changes a printer's spooling settings and the queues it services. RunSpool opens the
 * world, the session, the printer reference and the configuration in that order, fills the
 * configuration with Get, and hands it to one function per verb. Spooling fields go through
 * CheckedValue and SetField and are written by Set; queue changes go through EditQueue and are
 * written by SetQueues. Failures are thrown, so a success line is printed only after the last call
 * has succeeded.
 */
#include "SpoolCommands.h"

#include <charconv>
#include <memory>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "DialogRun.h"
#include "LibraryRun.h"
#include "dialogs/TSelectVolumeDialog.h"
#include "core/StringValue.h"
#include "printer/PrinterSpoolingConfig.h"
#include "printsvc/CvDP.h"

namespace vesk::admin {

namespace {

// Stored as the text "2147483647" for a limit that is lifted while the other one stays, because
// limitEnabled is a single flag for both.
constexpr uint32_t kNoLimit = 0x7FFFFFFF;

// The command's words without the options; --world and --state take a value, given as
// the next word or after "=".
using SpoolLine = CommandLineWords;

// A number of seconds: queues' SECONDS (which the grammar has checked) or a limit.
uint32_t Seconds(const std::string& word) {
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that is no digit, so the end must be compared too:
  // "15s" yields 15 but is refused. A sign, a leading space or a number above 4294967295 is
  // refused as well; 0 is accepted.
  if (ec != std::errc() || end != word.data() + word.size() || word.empty()) {
    throw UsageError("not a number of seconds: " + word);
  }
  return value;
}

// The printer's reference, released with its owner.
class PrinterRef {
 public:
  // CvDPFullName takes a pointer to writable text, hence the local copy, which must live until the
  // call returns. When this constructor throws, the destructor does not run.
  PrinterRef(AccessorRef_T accessor, const std::string& name) : accessor_(accessor) {
    std::u16string wide = ToUtf16(name);
    CvDPFullName full{0, wide.data(), nullptr};
    if (int32_t status = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref_)) {
      // The accessor's error word, not the returned status, tells a missing printer from other
      // failures.
      if (accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no printer " + name);
      ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", status);
    }
  }
  ~PrinterRef() {
    if (ref_ != nullptr) CvDPPrtReleaseRef(accessor_, &ref_);
  }
  PrinterRef(const PrinterRef&) = delete;
  PrinterRef& operator=(const PrinterRef&) = delete;
  CvDPRef_T get() const { return ref_; }

 private:
  AccessorRef_T accessor_;
  CvDPRef_T ref_ = nullptr;
};

// A std::string must not be built from a null pointer, so null becomes `none`; an empty text stays
// empty.
std::string Text(const char* s, const char* none = "(none)") { return s ? s : none; }

// Needs both the shared flag and a text: with the flag on, "300" gives "300 seconds"; with it off,
// a text that is still there is ignored.
std::string Limit(int32_t enabled, const char* text) {
  return enabled != 0 && text != nullptr ? std::string(text) + " seconds" : "(no limit)";
}

void ShowSpool(PrinterSpoolingConfig& config, const std::string& name, std::ostream& out) {
  std::string choices;
  // The list keeps the newest first: show the printer's order.
  for (int32_t i = config.spoolChoices.GetItemCount(HeyItemAny) - 1; i >= 0; --i) {
    if (!choices.empty()) choices += ", ";
    choices += config.spoolChoices.GetItem(i, HeyItemAny)->name;
  }
  // The limits and numbers are named as the agent's attributes are (own 3.2.11, 3.2.12,
  // 3.2.15, 3.2.16); `spool set` takes the limits as limit1 and limit2.
  Report report(out);
  report.Value("printer", name, "Spooling of " + name);
  // The bracketed names are for people only: CamelCase drops them, so the JSON members are
  // "spoolLimit" and "limitPerJob".
  report.Fields("spooling", {{"Spool volume", Text(config.spoolVolume)},
                             {"File server", Text(config.fileServer)},
                             {"Spool limit (limit1)", Limit(config.limitEnabled, config.limit1Text)},
                             {"Limit per job (limit2)", Limit(config.limitEnabled, config.limit2Text)},
                             {"Scheduling", Text(config.spoolChoice)},
                             {"Choices", choices.empty() ? "(none)" : choices},
                             {"Spool space used", Text(config.number1Text)},
                             {"Spool space free", Text(config.number2Text)}});
  report.End();
}

// The scheduling choices the printer offers, in its order.
std::vector<std::string> Choices(PrinterSpoolingConfig& config) {
  std::vector<std::string> choices;
  // Walks backwards like ShowSpool, so an error or a listing names the choices in the same order
  // as `spool show`. The names are copied and do not depend on the list afterwards.
  for (int32_t i = config.spoolChoices.GetItemCount(HeyItemAny) - 1; i >= 0; --i) {
    choices.emplace_back(config.spoolChoices.GetItem(i, HeyItemAny)->name);
  }
  return choices;
}

// Checks FIELD and VALUE before anything is changed: a volume must be a volume object of
// the directory, a choice one the printer offers. Returns the value to store.
std::string CheckedValue(const AdminSession& session, PrinterSpoolingConfig& config,
                         const std::string& field, const std::string& value) {
  if (field == "volume") {
    DirectoryEntry volume = session.FindDirectoryObject(value, "volume");
    // The lookup can return an object of another class, so the class is tested here before the
    // name is used.
    if (volume.className != "Volume") {
      throw NotFoundError(volume.name + " is not a volume (its class is " + volume.className + ")");
    }
    return volume.name.substr(1);  // stored without the leading period, as the printer has it
  }
  if (field == "choice") return ChooseFrom(Choices(config), value, "a scheduling choice of this printer");
  // Limits and unknown fields pass through as they are. SetField parses or refuses them, which
  // still comes before Set writes anything.
  return value;
}

// Changes the configuration object only; the caller must call Set afterwards to write it.
void SetField(PrinterSpoolingConfig& config, const std::string& field, const std::string& value) {
  auto store = [&](char** member, const std::string& text) {
    // `member` is the address of the configuration's own pointer, so HeySetString can replace the
    // text it points to.
    if (HeySetString(member, text.c_str()) != 0) throw std::runtime_error("out of memory");
  };
  if (field == "volume") {
    store(&config.spoolVolume, value);
  } else if (field == "choice") {
    store(&config.spoolChoice, value);
  } else if (field == "limit1" || field == "limit2") {
    char** member = field == "limit1" ? &config.limit1Text : &config.limit2Text;
    char** other = field == "limit1" ? &config.limit2Text : &config.limit1Text;
    // With limit1 at 300 and limit2 at 60, "limit1 none" stores 2147483647 in limit1, leaves 60
    // alone and keeps the flag at 1. With limit2 unset, limit1 is cleared to null and the flag
    // becomes 0.
    if (value == "none") {
      // The other limit keeps what it has; with neither left, both are written as none.
      const bool otherSet = *other != nullptr;
      if (otherSet) {
        store(member, std::to_string(kNoLimit));
      } else {
        HeySetString(member, nullptr);
      }
      config.limitEnabled = otherSet ? 1 : 0;
      return;
    }
    // An unset other limit is not written, so it stays as stored.
    store(member, std::to_string(Seconds(value)));
    // Reached only once Seconds has accepted the value and it is stored, so a bad number leaves
    // the flag as it was. The text is rebuilt from the number: "0300" is stored as "300".
    config.limitEnabled = 1;
  } else {
    throw UsageError("unknown field " + field + " (volume, choice, limit1, limit2)");
  }
}

void ListQueues(PrinterSpoolingConfig& config, const std::string& name, std::ostream& out) {
  const int32_t count = config.GetQueueCount();
  Report report(out);
  report.Value("printer", name, "Queues of " + name + " (" + std::to_string(count) + ")");
  std::vector<std::vector<std::string>> rows{{"QUEUE", "POLLING SECONDS"}};
  // Oldest first, the order the printer lists them.
  for (int32_t i = count - 1; i >= 0; --i) {
    const char* queue = config.GetQueue(i);
    // The index gives only the name, so the interval is looked up by it. This relies on FindQueue
    // finding every name that GetQueue returns.
    rows.push_back({queue, std::to_string(config.FindQueue(queue)->interval)});
  }
  report.Table("queues", rows);
  report.End();
}

// The queue QUEUE names, as the printer's list keeps it. A queue the printer services is
// found in its list by any of its names; a new one must be a queue object of the directory.
std::string QueueName(const AdminSession& session, PrinterSpoolingConfig& config,
                      const std::string& verb, const std::string& word) {
  // Tried with the word as typed, before the directory is asked, so a queue already serviced can
  // be changed even if its directory object cannot be found.
  if (config.FindQueue(word.c_str()) != nullptr) {
    if (verb == "add") throw NotFoundError("the printer already services " + word);
    return word;
  }
  std::string full;
  try {
    DirectoryEntry queue = session.FindDirectoryObject(word, "queue");
    if (queue.className != "Queue") {
      throw NotFoundError(queue.name + " is not a queue (its class is " + queue.className + ")");
    }
    full = queue.name;
  } catch (const NotFoundError&) {
    // Also catches the wrong-class error thrown just above. For remove and interval the typed word
    // then goes on to the check against the printer's list; for add both errors stand.
    if (verb == "add") throw;
    full = word;
  }
  // Looked up a second time because the directory may give another form of the name than the one
  // typed. Without this, add could miss a queue that is already there under its full name.
  const bool serviced = config.FindQueue(full.c_str()) != nullptr;
  if (verb == "add" && serviced) {
    throw NotFoundError("the printer already services " + full);
  }
  if (verb != "add" && !serviced) {
    std::vector<std::string> queues;
    for (int32_t i = config.GetQueueCount() - 1; i >= 0; --i) queues.emplace_back(config.GetQueue(i));
    ChooseFrom(queues, full, "a queue the printer services");
  }
  return full;
}

void EditQueue(const AdminSession& session, PrinterSpoolingConfig& config,
               const std::vector<std::string>& w, std::ostream& out) {
  // The words are: 0 "queues", 1 the verb, 2 the printer, 3 the queue, 4 the seconds. `remove` has
  // no word 4, so it is read only in the branches that need it.
  const std::string& verb = w[1];
  const std::string queue = QueueName(session, config, verb, w[3]);
  int32_t rc = 0;
  if (verb == "add") {
    rc = config.AddQueue(queue.c_str(), Seconds(w[4]));
  } else if (verb == "remove") {
    rc = config.RemoveQueue(queue.c_str());
  } else {
    rc = config.ModifyQueuePollingInterval(queue.c_str(), Seconds(w[4]));
  }
  if (rc != 0) ThrowCallFailure(config.accessor, "queues " + verb + " " + queue, rc);
  // The edit on `config` comes first, then SetQueues, then the resync below. Each step throws on a
  // nonzero status, so a later one never runs after a failed one.
  if (int32_t status = config.SetQueues()) {
    ThrowCallFailure(config.accessor, "PrinterSpoolingConfig::SetQueues", status);
  }
  if (int32_t status = CvDPPrtResyncWithNameService(config.accessor, config.printerRef)) {
    ThrowCallFailure(config.accessor, "CvDPPrtResyncWithNameService", status);
  }
  out << queue << ": " << (verb == "add" ? "added" : verb == "remove" ? "removed" : "changed")
      << "\n";
}

// The spool volume picked in the volume dialog on SERVER's volumes, by a script; with a
// PNG only the dialog's picture is made and nothing changes.
void ChooseVolume(const AdminSession& session, PrinterSpoolingConfig& config, const std::string& name,
                  const std::string& server, const DialogRunOptions& run, std::ostream& out) {
  // Declared before the dialog so that it is destroyed after it.
  LibraryRun library;
  if (!library.Ok()) throw std::runtime_error("the library could not start (resource module not found)");
  // Starts out empty, so an OK that leaves no volume in it can be told apart below and is treated
  // as a cancel.
  char chosen[TSelectVolumeDialog::kOutputChars] = {};
  TSelectVolumeDialog dialog(nullptr, session.Directory(), session.Accessor(), server.c_str(), chosen, 0);
  if (!dialog.IsValid()) throw std::runtime_error("the volume dialog could not be made");
  // Must return before the configuration is touched: RunSpool opens the world for reading only in
  // this case.
  if (!run.png.empty()) {
    RenderDialog(dialog, {}, run.png);
    out << "The volumes of " << server << ": drawn to " << run.png << "\n";
    return;
  }
  if (RunDialogScript(dialog, {}, run.script) != IDOK || chosen[0] == '\0') {
    out << "The volumes of " << server << ": cancelled, nothing was written\n";
    return;
  }
  // The dialog's answer takes the same path as a typed one: it is looked up in the directory, its
  // class is checked and the leading period is removed.
  SetField(config, "volume", CheckedValue(session, config, "volume", chosen));
  if (int32_t rc = config.Set()) ThrowCallFailure(config.accessor, "PrinterSpoolingConfig::Set", rc);
  out << name << ": volume set to " << chosen << "\n";
}

int RunSpool(const SpoolLine& line, const DialogRunOptions& run, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const bool choosing = w[0] == "spool" && w[1] == "choose";
  // The two sides are equal when both options are missing or both are given, so exactly one of
  // them gets past this.
  if (choosing && run.script.empty() == run.png.empty()) {
    throw UsageError("spool choose takes --script FILE or --png FILE");
  }
  // After the check above, choosing without a script means a PNG, which only draws. A new verb
  // that changes nothing has to be added here, or it opens the world for writing.
  const bool reads = w[1] == "show" || w[1] == "list" || (choosing && run.script.empty());
  OpenAdminWorld(line.world, line.state, reads ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  const std::string& name = w[2];
  // `config` holds this reference, so it is declared after `printer` and destroyed before it.
  PrinterRef printer(accessor, name);
  PrinterSpoolingConfig config(accessor, printer.get());
  // A constructor returns no status, so `valid` is tested instead and -1 is passed in its place.
  if (config.valid == 0) ThrowCallFailure(accessor, "PrinterSpoolingConfig", -1);
  // Needed by every branch, the editing ones too: SetField decides by the other limit as read
  // here, and the choices and queues are checked against the lists.
  if (int32_t rc = config.Get()) ThrowCallFailure(accessor, "PrinterSpoolingConfig::Get", rc);
  if (w[0] == "queues") {
    if (w[1] == "list") {
      ListQueues(config, name, out);
    } else {
      EditQueue(session, config, w, out);
    }
  } else if (w[1] == "show") {
    ShowSpool(config, name, out);
  } else if (choosing) {
    ChooseVolume(session, config, name, w[3], run, out);
  } else {
    // The argument is evaluated first, so a value that CheckedValue refuses never reaches
    // SetField.
    SetField(config, w[3], CheckedValue(session, config, w[3], w[4]));
    if (int32_t rc = config.Set()) ThrowCallFailure(accessor, "PrinterSpoolingConfig::Set", rc);
    out << name << ": " << w[3] << " set\n";
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunSpoolCommand(const CommandLineWords& line, std::ostream& out,
                                   std::ostream& err) {
  return RunReportingErrors(line.words[0], err, [&]() -> int {
    // The options are read inside the callback so that an error in them is reported like any
    // other.
    return RunSpool(line, DialogRunOptionsOf(line), out);
  });
}

std::vector<CommandVerb> SpoolCommandVerbs() {
  // The full range of uint32_t, up to 4294967295, matching what Seconds can return.
  const std::vector<ArgumentCheck> seconds{{"SECONDS", 0, 0xFFFFFFFF}};
  // RunSpool and EditQueue read the words by position, with PRINTER as word 2, so a change to an
  // argument list here needs the matching change there.
  return {{"spool", {"show"}, "PRINTER", "spool volume, file server, limits and scheduling"},
          {"spool", {"choose"}, "PRINTER SERVER",
           "the spool volume picked among SERVER's volumes in the volume dialog",
           {"--script", "--png"}, {}, "--script FILE|--png FILE"},
          {"spool", {"set"}, "PRINTER FIELD VALUE",
           "volume, choice, limit1 or limit2 (a number or none); saved with the world", {}, {},
           {}, {}, {{"FIELD", 0, 0, {"volume", "choice", "limit1", "limit2"}}}},
          {"queues", {"list"}, "PRINTER", "the queues a printer services, with polling intervals"},
          {"queues", {"add"}, "PRINTER QUEUE SECONDS", "services QUEUE; saved with the world", {},
           {}, {}, {}, seconds},
          {"queues", {"remove"}, "PRINTER QUEUE", "stops servicing QUEUE; saved with the world"},
          {"queues", {"interval"}, "PRINTER QUEUE SECONDS", "changes QUEUE's polling interval", {},
           {}, {}, {}, seconds}};
}

}  // namespace vesk::admin
