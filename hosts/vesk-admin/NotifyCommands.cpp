/*
 * Shows and changes how a printer notifies a user. RunNotify resolves the user in the directory
 * and the printer in the service, loads the user's profile into a NotiProfileList, and hands that
 * list to Show, Events or Set. Methods, parameters, event objects and events are items of that
 * list, and the helpers return or visit pointers into it, so it has to outlive their use. Set
 * works in a fixed order: resolve names, apply the changes to the list, write the profile, check
 * the log file, then read the profile again and compare.
 */
#include "NotifyCommands.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "core/StringCompare.h"
#include "notify/NotiProfileList.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrt.h"

namespace vesk::admin {

namespace {

using NotifyLine = CommandLineWords;

// Turns null and empty strings into "(none)", so it can be used on any display name in the list.
std::string Text(const char* s) { return s != nullptr && *s != '\0' ? s : "(none)"; }

// A parameter's entry as text: the further word and the characters of a text entry.
std::string EntryText(const NotiParameter& p) {
  // The kind decides which member of the value may be read, so each branch touches only its own
  // member and the order of the tests matters.
  const uint32_t kind = p.value.kind;
  // The number is shown as signed: a stored 0xFFFFFFFF comes out as -1.
  if (kind == 13 || kind == 14) return std::to_string(static_cast<int32_t>(p.value.numbers[0]));
  if ((kind >= 8 && kind <= 12) || kind == 16 || kind == 17) {
    // Addresses, paths and names of these kinds are kept as their bytes, up to a terminator.
    const CvDPNtfyOctetsEntry& o = p.value.octets;
    if (o.bytes == nullptr || o.count == 0) return "(empty)";
    std::string out;
    // Stops at the count or at the first zero byte, whichever comes first, so the bytes need no
    // terminator: count 4 with 41 42 00 43 (hex) gives "AB". Bytes outside printable ASCII become
    // question marks.
    for (uint32_t i = 0; i < o.count && o.bytes[i] != 0; ++i) {
      out += o.bytes[i] >= 0x20 && o.bytes[i] < 0x7F ? static_cast<char>(o.bytes[i]) : '?';
    }
    return out;
  }
  // Kinds 8 to 14, 16 and 17 have returned by now, so this catches 15 and everything above 17.
  // Only kinds 0 to 7 go on to be read as text.
  if (kind > 7) return "(kind " + std::to_string(kind) + ")";
  if (p.value.text.chars == nullptr || p.value.text.count == 0) return "(empty)";
  std::u16string_view chars(p.value.text.chars, p.value.text.count);
  std::string out;
  for (char16_t c : chars) out += c < 0x80 ? static_cast<char>(c) : '?';
  // The entry's word follows in brackets: the text FS1_SYS with word 2 is shown as "FS1_SYS [2]".
  return out + " [" + std::to_string(p.value.text.word) + "]";
}

// Compares display names without regard to case and returns the list's own record, not a copy;
// callers must not free it or use it after the list is gone. GetItem returning null ends the
// search.
NotiMethod* MethodNamed(AccessorRef_T accessor, NotiProfileList& list, const std::string& name) {
  HeyList& methods = list.GetMethodList();
  for (int32_t i = 0; HeyListItem* item = methods.GetItem(i, HeyItemNotiMethod); ++i) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (m != nullptr && HeyStrCmpI(accessor, m->displayName, name.c_str()) == 0) return m;
  }
  throw NotFoundError("the printer offers no delivery method " + name);
}

// Calls `each` with every event of every event object and class (1 to 3) the list holds.
void ForEachEvent(NotiProfileList& list,
                  const std::function<void(const NotiEventObject&, uint32_t, const NotiEvent&)>& each) {
  HeyList& objects = list.GetEventObjectList();
  for (HeyListItem* item = objects.GetFirst(); item != nullptr; item = item->next) {
    auto* o = static_cast<NotiEventObject*>(item->payload);
    if (o == nullptr) continue;
    for (uint32_t c = 1; c <= 3; ++c) {
      // Classes count from 1 but the array from 0, hence the c - 1. Items without a payload are
      // skipped, so callers always get a real event.
      for (HeyListItem* ev = o->events[c - 1]->GetFirst(); ev != nullptr; ev = ev->next) {
        if (auto* e = static_cast<NotiEvent*>(ev->payload)) each(*o, c, *e);
      }
    }
  }
}

// Produces two forms in one pass: in text mode each method's block is printed as the loop reaches
// it, while the same rows are gathered in data for the report, with method and profile repeated on
// each.
void Show(NotiProfileList& list, const std::string& user, const std::string& printer,
          std::ostream& out) {
  HeyList& methods = list.GetMethodList();
  Report report(out);
  report.Value("user", user);
  report.Value("printer", printer, "Notification of " + user + " by printer " + printer);
  std::vector<std::vector<std::string>> data{{"METHOD", "PROFILE", "WHAT", "NAME", "VALUE"}};
  // Goes backwards through the list, as the other listings do, because item 0 is the newest.
  for (int32_t i = methods.GetItemCount(HeyItemNotiMethod) - 1; i >= 0; --i) {
    auto* m = static_cast<NotiMethod*>(methods.GetItem(i, HeyItemNotiMethod)->payload);
    if (m == nullptr) continue;
    uint32_t id = 0;
    // A nonzero result means there is no profile number for this method; the number is then left
    // out of the text and blank in the data.
    bool stored = list.GetProfileId(&m->method, &id) == 0;
    report.Line("Method " + Text(m->displayName) +
                (stored ? " (profile " + std::to_string(id) + ")" : std::string()));
    std::vector<std::vector<std::string>> rows;
    int32_t prompts = m->parameters ? m->parameters->GetItemCount(HeyItemParameter) : 0;
    for (int32_t n = 0; n < prompts; ++n) {
      auto* p = static_cast<NotiParameter*>(
          m->parameters->GetItem(prompts - 1 - n, HeyItemParameter)->payload);
      rows.push_back({"param " + std::to_string(n), Text(p->displayText), EntryText(*p)});
    }
    ForEachEvent(list, [&](const NotiEventObject& o, uint32_t c, const NotiEvent& e) {
      // The event's index selects its flag in the method's array. The bound is checked first, so
      // an event beyond the method's count is passed over and not read.
      if (e.index < m->eventCount && m->selection[e.index] != 0) {
        rows.push_back({"event", Text(o.displayName) + " / " + std::to_string(c), Text(e.displayName)});
      }
    });
    for (const std::vector<std::string>& row : rows) {
      data.push_back({Text(m->displayName), stored ? std::to_string(id) : "", row[0], row[1], row[2]});
    }
    // Added after the rows were copied to data, so the placeholder shows up only in the text
    // output.
    if (rows.empty()) rows.push_back({"(nothing delivered)"});
    if (TheOutputFormat() == OutputFormat::kText) out << Columns(rows, 2);
  }
  report.Data("deliveries", data);
  report.End();
}

// The printer's event objects and the events of each class they offer, by name.
std::vector<std::vector<std::string>> EventRows(NotiProfileList& list) {
  std::vector<std::vector<std::string>> rows{{"OBJECT", "CLASS", "EVENT"}};
  ForEachEvent(list, [&](const NotiEventObject& o, uint32_t c, const NotiEvent& e) {
    rows.push_back({Text(o.displayName), std::to_string(c), Text(e.displayName)});
  });
  return rows;
}

void Events(NotiProfileList& list, const std::string& user, const std::string& printer,
            std::ostream& out) {
  const std::vector<std::vector<std::string>> rows = EventRows(list);
  Report report(out);
  report.Value("user", user);
  report.Value("printer", printer, "Events " + printer + " delivers to " + user + " (" +
                                       std::to_string(rows.size() - 1) + ")");
  report.Table("events", rows);
  report.End();
}

// One change of a `notify set` line: "param N TEXT [WORD]" or "on|off OBJECT [CLASS [EVENT]]".
struct Change {
  bool param = false;
  uint32_t position = 0, word = 0;  // param
  std::string text;                 // param: the entry; on/off: the event object
  bool on = false;
  std::optional<uint32_t> eventClass;
  std::optional<std::string> event;
};

// The changes of the line's clauses, whose words the grammar has checked.
std::vector<Change> ReadChanges(const std::vector<std::vector<std::string>>& clauses) {
  std::vector<Change> changes;
  for (const std::vector<std::string>& clause : clauses) {
    Change c;
    auto number = [](const std::string& word) { return static_cast<uint32_t>(std::stoul(word)); };
    if (clause[0] == "param") {
      c.param = true;
      c.position = number(clause[1]);
      c.text = clause[2];
      if (clause.size() > 3) c.word = number(clause[3]);
    } else {
      c.on = clause[0] == "on";
      c.text = clause[1];
      if (clause.size() > 2) c.eventClass = number(clause[2]);
      if (clause.size() > 3) c.event = clause[3];
    }
    changes.push_back(std::move(c));
  }
  return changes;
}

// The change's event object and event in the printer's spelling; a name the printer does
// not offer is refused with the ones it does.
void NameEvents(NotiProfileList& list, const std::string& printer, Change& change) {
  const std::vector<std::vector<std::string>> rows = EventRows(list);
  std::vector<std::string> objects, events;
  for (size_t i = 1; i < rows.size(); ++i) {
    // An object has one row for each of its events, so its name repeats; each is offered as a
    // choice only once.
    if (std::find(objects.begin(), objects.end(), rows[i][0]) == objects.end()) {
      objects.push_back(rows[i][0]);
    }
  }
  // Has to come before the event search, which compares rows with the corrected spelling in
  // change.text.
  change.text = ChooseFrom(objects, change.text, "an event object of " + printer + " (see notify events)");
  if (!change.event) return;
  for (size_t i = 1; i < rows.size(); ++i) {
    // Only events of the chosen object and class are candidates, since the same event name may
    // appear under another class.
    if (rows[i][0] == change.text && rows[i][1] == std::to_string(*change.eventClass)) {
      events.push_back(rows[i][2]);
    }
  }
  change.event = ChooseFrom(events, *change.event,
                            "an event of class " + std::to_string(*change.eventClass) + " of " +
                                change.text);
}

// What a method record holds for the user: each parameter's entry and each event's flag.
std::vector<std::string> MethodState(const NotiMethod& m) {
  std::vector<std::string> state;
  const int32_t prompts = m.parameters ? m.parameters->GetItemCount(HeyItemParameter) : 0;
  for (int32_t n = 0; n < prompts; ++n) {
    auto* p = static_cast<NotiParameter*>(
        m.parameters->GetItem(prompts - 1 - n, HeyItemParameter)->payload);
    state.push_back("param " + std::to_string(n) + " " + EntryText(*p));
  }
  for (int32_t e = 0; e < m.eventCount; ++e) {
    state.push_back("event " + std::to_string(e) + " " + std::to_string(m.selection[e]));
  }
  return state;
}

// Leaving out the first letter lets both "Log file" and "log file" match without a
// case-insensitive compare.
bool IsLogFileMethod(const NotiMethod& m) {
  return m.displayName != nullptr && std::string_view(m.displayName).find("og file") !=
                                         std::string_view::npos;
}

constexpr const char* kLogFileHelp =
    "the log-file method needs its volume and file path with the events, in one command: "
    "notify set USER PRINTER \"Log file\" param 0 VOLUME 2 param 1 PATH on OBJECT "
    "(VOLUME a volume object such as FS1_SYS, PATH a file on it such as LOGS/alice.log)";

void Set(const AdminSession& session, NotiProfileList& list, CvDPRef_T printer,
         const std::string& user, const NotifyLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  AccessorRef_T accessor = session.Accessor();
  NotiMethod* m = MethodNamed(accessor, list, w[4]);
  std::vector<Change> changes = ReadChanges(line.clauses);
  // All event names are checked and corrected before the first change is applied, so a misspelt
  // object in the last clause stops the command before it alters the list.
  for (Change& c : changes) {
    if (!c.param) NameEvents(list, w[3], c);
  }
  const bool logFile = IsLogFileMethod(*m);
  for (const Change& c : changes) {
    int32_t rc = 0;
    if (c.param) {
      std::string text = c.text;
      // The log file's volume is a directory volume object, named like any other name.
      if (logFile && c.position == 0 && !text.empty()) {
        // Only parameter 0 of the log-file method names a directory object. An empty text skips
        // the lookup and is passed on as it is, so the parameter can be set to nothing.
        DirectoryEntry volume = session.FindDirectoryObject(text, "volume");
        // The lookup was asked for a volume, but the class of what it found is still checked here,
        // as RunNotify does for the user. The name then used is the directory's, not the typed
        // one.
        if (volume.className != "Volume") {
          throw NotFoundError(volume.name + " is not a volume (its class is " + volume.className + ")");
        }
        text = volume.name;
      }
      rc = list.SetParameterText(&m->method, c.position, c.word, text.c_str());
      if (rc != 0) {
        ThrowCallFailure(accessor, "notify set " + w[4] + " param " + std::to_string(c.position),
                         rc);
      }
      continue;
    }
    const uint32_t value = c.on ? 1 : 0;
    const char* object = c.text.c_str();
    // Goes from narrow to wide: a named event changes that one event, a class alone changes the
    // whole class, and neither changes classes 1, 2 and 3 in turn. That last loop stops at the
    // first failure, whose status is then reported.
    if (c.event) {
      rc = list.SetNotify(&m->method, object, *c.eventClass, c.event->c_str(), value);
    } else if (c.eventClass) {
      rc = list.SetNotify(&m->method, object, *c.eventClass, value);
    } else {
      for (uint32_t k = 1; rc == 0 && k <= 3; ++k) rc = list.SetNotify(&m->method, object, k, value);
    }
    if (rc != 0) {
      ThrowCallFailure(accessor, "notify set " + w[4] + (c.on ? " on " : " off ") + c.text, rc);
    }
  }
  // Called once, after all changes were accepted, so a change that fails throws before the profile
  // is written.
  if (int32_t rc = list.ModifyUserProfile()) ThrowCallFailure(accessor, "ModifyUserProfile", rc);
  // Runs for every method, after the profile has been written. Its failure still fails the
  // command.
  if (int32_t rc = list.CheckLogFile()) {
    if (logFile) {
      // ThrowCallFailure builds the message, so it is called and caught here just to add the help
      // text. Control never passes this block to the plain call below, which serves the other
      // methods.
      try {
        ThrowCallFailure(accessor, "CheckLogFile", rc);
      } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + "; " + kLogFileHelp);
      }
    }
    ThrowCallFailure(accessor, "CheckLogFile", rc);
  }

  // What the next run reads is what counts: read the profile back from the service.
  NotiProfileList reread(accessor, printer);
  // Uses a second list on the same printer reference, so the changed list stays as it was for the
  // comparison.
  if (int32_t rc = reread.GetUserProfile(user.c_str())) {
    ThrowCallFailure(accessor, "GetUserProfile", rc);
  }
  const NotiMethod* stored = MethodNamed(accessor, reread, w[4]);
  // Compares the whole method, not just the changed settings. A successful write is not proof
  // enough: if the service dropped the entries, the two states differ and the command fails with
  // advice instead of reporting success.
  if (MethodState(*stored) != MethodState(*m)) {
    std::string why = "not saved: the service keeps " + w[4] + " settings of " + user +
                      " only while the method delivers events to the user";
    if (logFile) why += "; " + std::string(kLogFileHelp);
    else why += "; turn events on in the same command: ... param N TEXT on OBJECT";
    throw std::runtime_error(why);
  }
  out << w[4] << ": saved for " << user << "\n";
}

int RunNotify(const NotifyLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  // True for events as well as show, since both only read. That is why the dispatch below has to
  // test for events first.
  const bool show = w[1] == "show" || w[1] == "events";
  OpenAdminWorld(line.world, line.state, show ? StateAccess::kRead : StateAccess::kWrite);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  // The name used from here on is the directory's own, so a short or differently typed user word
  // still leads to the right profile. An object of another class is refused.
  const DirectoryEntry user = session.FindDirectoryObject(w[2], "user");
  if (user.className != "User") {
    throw NotFoundError(user.name + " is not a user (its class is " + user.className + ")");
  }
  std::u16string name = ToUtf16(w[3]);
  // Points into the buffer of name, which must stay unchanged until the call returns.
  CvDPFullName full{0, name.data(), nullptr};
  CvDPRef_T printer = nullptr;
  if (int32_t rc = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &printer)) {
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw NotFoundError("no printer " + w[3]);
    ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", rc);
  }
  // Created only after the call succeeded, so the destructor needs no null check. It holds its own
  // copy of the reference, since release takes a pointer to it.
  struct Release {
    AccessorRef_T accessor;
    CvDPRef_T ref;
    ~Release() { CvDPPrtReleaseRef(accessor, &ref); }
  } release{accessor, printer};
  // Declared after the release guard, so the list is destroyed first and the printer reference is
  // still held while that happens.
  NotiProfileList list(accessor, printer);
  if (int32_t rc = list.GetUserProfile(user.name.c_str())) {
    ThrowCallFailure(accessor, "GetUserProfile", rc);
  }
  if (w[1] == "events") {
    Events(list, user.name, w[3], out);
  } else if (show) {
    Show(list, user.name, w[3], out);
  } else {
    Set(session, list, printer, user.name, line, out);
  }
  return kExitOk;
}

}  // namespace

// Lets exceptions from RunNotify pass to RunReportingErrors, which is given the command's name.
std::optional<int> RunNotifyCommand(const CommandLineWords& line, std::ostream& out,
                                    std::ostream& err) {
  return RunReportingErrors("notify", err, [&]() -> int {
    return RunNotify(line, out);
  });
}

// ReadChanges relies on this grammar for the shape and number ranges of each clause. The upper
// limits, 64 for N and 268435455 for WORD, fit in 32 bits, so its cast from unsigned long loses
// nothing; raising one past that would cut numbers short.
std::vector<CommandVerb> NotifyCommandVerbs() {
  return {{"notify", {"show"}, "USER PRINTER", "a user's delivery methods, parameters and events"},
          {"notify", {"events"}, "USER PRINTER", "the event objects and events OBJECT and EVENT name"},
          {"notify", {"set"}, "USER PRINTER METHOD CHANGE...",
           "changes, applied together and read back; saved with the world", {}, {}, {},
           {{{"on", "off"}, "OBJECT [CLASS [EVENT]]",
             "deliver events or stop (names as notify events lists them)"},
            {{"param"}, "N TEXT [WORD]", "a method's parameter N (from 0); kept only with events on"}},
           {{"N", 0, 64}, {"CLASS", 0, 3}, {"WORD", 0, 0xFFFFFFF}},
           {{"  \"Log file\" param 0 VOLUME 2 param 1 PATH on OBJECT",
             "log-file delivery: a volume object and a file on it"}}}};
}

}  // namespace vesk::admin
