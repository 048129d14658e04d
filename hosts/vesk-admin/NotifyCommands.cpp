#include "NotifyCommands.h"

#include <string_view>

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

constexpr const char* kUsage =
    "usage: notify show USER PRINTER | notify set USER PRINTER METHOD on|off OBJECT "
    "[CLASS [EVENT]] | notify set USER PRINTER METHOD param N TEXT [WORD]";

using NotifyLine = CommandLineWords;

uint32_t NumberOf(const std::string& word, const char* what, uint32_t most) {
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(word) > most) {
    throw UsageError(std::string(what) + " is a number up to " + std::to_string(most) +
                     ", not " + word);
  }
  return static_cast<uint32_t>(std::stoul(word));
}

std::string Text(const char* s) { return s != nullptr && *s != '\0' ? s : "(none)"; }

// A parameter's entry as text: the further word and the characters of a text entry.
std::string EntryText(const NotiParameter& p) {
  const uint32_t kind = p.value.kind;
  if (kind == 13 || kind == 14) return std::to_string(static_cast<int32_t>(p.value.numbers[0]));
  if ((kind >= 8 && kind <= 12) || kind == 17) {
    // A typed address part: its bytes as text.
    if (p.value.octets.bytes == nullptr || p.value.octets.count == 0) return "(empty)";
    std::string out(reinterpret_cast<const char*>(p.value.octets.bytes), p.value.octets.count);
    return out.substr(0, out.find('\0'));
  }
  if (kind > 7) return "(kind " + std::to_string(kind) + ")";
  if (p.value.text.chars == nullptr || p.value.text.count == 0) return "(empty)";
  std::u16string_view chars(p.value.text.chars, p.value.text.count);
  std::string out;
  for (char16_t c : chars) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out + " [" + std::to_string(p.value.text.word) + "]";
}

NotiMethod* MethodNamed(AccessorRef_T accessor, NotiProfileList& list, const std::string& name) {
  HeyList& methods = list.GetMethodList();
  for (int32_t i = 0; HeyListItem* item = methods.GetItem(i, HeyItemNotiMethod); ++i) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (m != nullptr && HeyStrCmpI(accessor, m->displayName, name.c_str()) == 0) return m;
  }
  throw UsageError("the printer offers no delivery method " + name);
}

void Show(NotiProfileList& list, const std::string& user, const std::string& printer,
          std::ostream& out) {
  HeyList& methods = list.GetMethodList();
  out << "Notification of " << user << " by printer " << printer << "\n";
  for (int32_t i = methods.GetItemCount(HeyItemNotiMethod) - 1; i >= 0; --i) {
    auto* m = static_cast<NotiMethod*>(methods.GetItem(i, HeyItemNotiMethod)->payload);
    if (m == nullptr) continue;
    uint32_t id = 0;
    bool stored = list.GetProfileId(&m->method, &id) == 0;
    out << "Method " << Text(m->displayName)
        << (stored ? " (profile " + std::to_string(id) + ")" : std::string()) << "\n";
    std::vector<std::vector<std::string>> rows;
    int32_t prompts = m->parameters ? m->parameters->GetItemCount(HeyItemParameter) : 0;
    for (int32_t n = 0; n < prompts; ++n) {
      auto* p = static_cast<NotiParameter*>(
          m->parameters->GetItem(prompts - 1 - n, HeyItemParameter)->payload);
      rows.push_back({"param " + std::to_string(n), Text(p->displayText), EntryText(*p)});
    }
    HeyList& objects = list.GetEventObjectList();
    for (HeyListItem* item = objects.GetFirst(); item != nullptr; item = item->next) {
      auto* o = static_cast<NotiEventObject*>(item->payload);
      if (o == nullptr) continue;
      for (uint32_t c = 1; c <= 3; ++c) {
        for (HeyListItem* ev = o->events[c - 1]->GetFirst(); ev != nullptr; ev = ev->next) {
          auto* e = static_cast<NotiEvent*>(ev->payload);
          if (e != nullptr && e->index < m->eventCount && m->selection[e->index] != 0) {
            rows.push_back({"event", Text(o->displayName) + " / " + std::to_string(c),
                            Text(e->displayName)});
          }
        }
      }
    }
    if (rows.empty()) rows.push_back({"(nothing delivered)"});
    out << Columns(rows, 2);
  }
}

void Set(AccessorRef_T accessor, NotiProfileList& list, const std::vector<std::string>& w,
         std::ostream& out) {
  NotiMethod* m = MethodNamed(accessor, list, w[4]);
  const std::string& what = w[5];
  int32_t rc = 0;
  if (what == "param") {
    if (w.size() < 8 || w.size() > 9) throw UsageError(kUsage);
    uint32_t word = w.size() == 9 ? NumberOf(w[8], "WORD", 0xFFFFFFF) : 0;
    rc = list.SetParameterText(&m->method, NumberOf(w[6], "N", 64), word, w[7].c_str());
    if (rc != 0) ThrowCallFailure(accessor, "notify set " + w[4] + " param " + w[6], rc);
  } else if (what == "on" || what == "off") {
    if (w.size() < 7 || w.size() > 9) throw UsageError(kUsage);
    uint32_t value = what == "on" ? 1 : 0;
    const char* object = w[6].c_str();
    if (w.size() == 9) {
      rc = list.SetNotify(&m->method, object, NumberOf(w[7], "CLASS", 3), w[8].c_str(), value);
    } else if (w.size() == 8) {
      rc = list.SetNotify(&m->method, object, NumberOf(w[7], "CLASS", 3), value);
    } else {
      for (uint32_t c = 1; rc == 0 && c <= 3; ++c) rc = list.SetNotify(&m->method, object, c, value);
    }
    if (rc != 0) ThrowCallFailure(accessor, "notify set " + w[4] + " " + what + " " + w[6], rc);
  } else {
    throw UsageError(kUsage);
  }
  if ((rc = list.ModifyUserProfile()) != 0) ThrowCallFailure(accessor, "ModifyUserProfile", rc);
  if ((rc = list.CheckLogFile()) != 0) ThrowCallFailure(accessor, "CheckLogFile", rc);
  out << w[4] << ": saved\n";
}

int RunNotify(const NotifyLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  if (w.size() < 4) throw UsageError(kUsage);
  const bool show = w[1] == "show";
  if ((!show && w[1] != "set") || (show && w.size() != 4) || (!show && w.size() < 7)) {
    throw UsageError(kUsage);
  }
  OpenAdminWorld(line.world, line.state);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  std::u16string name = ToUtf16(w[3]);
  CvDPFullName full{0, name.data(), nullptr};
  CvDPRef_T printer = nullptr;
  if (int32_t rc = CvDPPrtCreateRefBasedOnFQN(accessor, &full, &printer)) {
    if (accessor->errorWord == kCvDPErrNoSuchObject) throw UsageError("no printer " + w[3]);
    ThrowCallFailure(accessor, "CvDPPrtCreateRefBasedOnFQN", rc);
  }
  struct Release {
    AccessorRef_T accessor;
    CvDPRef_T ref;
    ~Release() { CvDPPrtReleaseRef(accessor, &ref); }
  } release{accessor, printer};
  NotiProfileList list(accessor, printer);
  if (int32_t rc = list.GetUserProfile(w[2].c_str())) {
    ThrowCallFailure(accessor, "GetUserProfile", rc);
  }
  if (show) {
    Show(list, w[2], w[3], out);
  } else {
    Set(accessor, list, w, out);
  }
  return kExitOk;
}

}  // namespace

std::optional<int> RunNotifyCommand(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
  if (CommandWord(args) != "notify") return std::nullopt;
  return RunReportingErrors("notify", err,
                            [&]() -> int { return RunNotify(SplitWorldOptions(args), out); });
}

std::vector<std::vector<std::string>> NotifyCommandRows() {
  return {{"notify show USER PRINTER", "a user's delivery methods, parameters and events"},
          {"notify set USER PRINTER METHOD on|off OBJECT [CLASS [EVENT]]",
           "deliver events or stop; saved with the world"},
          {"notify set USER PRINTER METHOD param N TEXT [WORD]",
           "a method's parameter N (from 0); saved with the world"}};
}

}  // namespace vesk::admin
