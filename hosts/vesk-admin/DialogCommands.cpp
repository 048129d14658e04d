/*
 * Serves two administrator commands: one lists or renders the resource module's dialog templates,
 * the other turns an error word and its details into the library's text. RunDialogCommand chooses
 * by the first word and passes on the rest. Bad arguments are refused before a LibraryRun is made;
 * past that point the library must be running, since templates and accessors come from it. Listing
 * and rendering both ask ClassOf whether a template belongs to a dialog class, so they agree on
 * which ones are incomplete by themselves.
 */
#include "DialogCommands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Report.h"
#include "AdminCommands.h"
#include "LibraryRun.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "owl/Dialog.h"
#include "owl/Module.h"
#include "owl/Render.h"
#include "owl/ResourceFormat.h"
#include "printsvc/CvDPAccessor.h"
#include "win/MessageBox.h"

namespace vesk::admin {

namespace {

// A whole-word integer in decimal, or hexadecimal with 0x; negative values allowed.
std::optional<long long> ParseNumber(const std::string& text) {
  // An empty string must be refused here: strtoll would leave end at the terminator, and the check
  // below would accept it as 0.
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose the radix, so 0x10 gives 16 and 010 gives 8. Overflow shows in
  // errno, which is why it is cleared first.
  const long long value = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

// Takes both spellings of a 32-bit word: -1 and 0xFFFFFFFF give the same bits, as the cast wraps
// modulo 2^32. Values outside INT32_MIN to UINT32_MAX are refused, not cut.
std::optional<uint32_t> ParseWord(const std::string& text) {
  const std::optional<long long> v = ParseNumber(text);
  if (!v || *v < INT32_MIN || *v > static_cast<long long>(UINT32_MAX)) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

// Details are signed, so the upper limit is lower than in ParseWord: 0xFFFFFFFF reads as
// 4294967295 and is refused, while -1 passes.
std::optional<int32_t> ParseDetail(const std::string& text) {
  const std::optional<long long> v = ParseNumber(text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// The templates whose dialogs the library builds from their own class, and how to see
// them populated; every other template has no class yet and renders as it stands.
struct ClassTemplate {
  uint32_t id;
  const char* className;
  const char* shownBy;
};
// ClassOf returns the first row with a matching id, so an id must stand here only once. The last
// column is printed right after the program's name and has to be a command line that works as
// typed.
constexpr ClassTemplate kClassTemplates[] = {
    {236, "TNotifyOtherPropPage", "notify edit USER PRINTER --png FILE"},
    {237, "TNotifyOtherDialog", "notify edit USER PRINTER --png FILE"},
    {238, "TNotifyOtherDialog", "configure PRINTER --tab 2 --png FILE"},
    {254, "TNotifyDialog", "notify edit USER PRINTER --png FILE"},
    {255, "TNotifyPropertyPage", "configure PRINTER --tab 2 --png FILE"},
    {400, "TFeaturesAttrModifyNumberDialog", "configure PRINTER --job ID --png FILE"},
    {401, "TFeaturesAttrModifyTextDialog", "configure PRINTER --job ID --png FILE"},
    {607, "TProfilesDialog", "configure PRINTER --png FILE"},
    {608, "TGeneralTabDialog", "configure PRINTER --tab 0 --png FILE"},
    {617, "TDocHoldsTabDialog", "configure PRINTER --tab 1 --png FILE"},
    {622, "TAdvancedTabDialog", "configure PRINTER --job ID --tab 3 --png FILE"},
};

// A template that carries a name never matches, whatever its id holds. The result points into the
// constant table and stays valid; null means the template renders as it stands.
const ClassTemplate* ClassOf(const VeskResDialog& d) {
  for (const ClassTemplate& c : kClassTemplates) {
    if (d.name == nullptr && d.id == c.id) return &c;
  }
  return nullptr;
}

int DialogList(std::ostream& out, std::ostream& err) {
  LibraryRun library;
  if (!library.Ok()) {
    err << "vesk-admin: the library could not start (resource module not found)\n";
    return kExitFailed;
  }
  const VeskResourceTable* table = VeskResourceModule()->GetTable();
  Report report(out);
  report.Line("Templates rendered as they stand (dialog TEMPLATE --png FILE):");
  std::vector<std::vector<std::string>> plain{{"TEMPLATE", "CAPTION"}};
  for (uint32_t i = 0; i < table->dialogCount; ++i) {
    const VeskResDialog& d = table->dialogs[i];
    if (ClassOf(d) != nullptr) continue;
    const std::string name = d.name != nullptr ? d.name : std::to_string(d.id);
    report.Line("  " + name + "  \"" + d.caption + "\"");
    plain.push_back({name, d.caption});
  }
  report.Data("templates", plain);
  report.Line("Templates of dialogs built from their class (render them populated):");
  std::vector<std::vector<std::string>> classes{{"TEMPLATE", "CLASS", "SHOWN BY"}};
  // The second pass over the same table keeps the two groups apart in the output; ClassOf puts
  // each template in exactly one of them.
  for (uint32_t i = 0; i < table->dialogCount; ++i) {
    const VeskResDialog& d = table->dialogs[i];
    if (const ClassTemplate* c = ClassOf(d)) {
      report.Line("  " + std::to_string(d.id) + "  " + c->className + ": " + c->shownBy);
      classes.push_back({std::to_string(d.id), c->className, c->shownBy});
    }
  }
  report.Data("classTemplates", classes);
  report.End();
  return kExitOk;
}

int DialogCommand(const std::vector<std::string>& args, const std::string& png, bool pngGiven,
                  std::ostream& out, std::ostream& err) {
  // With --png given, "list" is taken as a template name instead. At least one word is required,
  // as args[0] is read without a check.
  if (args.size() == 1 && args[0] == "list" && !pngGiven) return DialogList(out, err);
  if (pngGiven && png.empty()) {
    err << "vesk-admin: --png needs a file name\n";
    return kExitUsage;
  }
  const std::string& templateName = args[0];
  if (png.empty()) {
    err << "vesk-admin: usage: dialog TEMPLATE --png FILE\n";
    return kExitUsage;
  }
  LibraryRun library;
  if (!library.Ok()) {
    err << "vesk-admin: the library could not start (resource module not found)\n";
    return kExitFailed;
  }
  // A template is named by its number or its name, as the resource script gives it.
  const std::optional<long long> number = ParseNumber(templateName);
  // Numbers from 1 to 65535 become integer ids and the rest is looked up as a name: 254 and 0xFE
  // find the same template, while 70000 is searched for as text.
  const TResId id = number && *number > 0 && *number < 0x10000 ? TResId(static_cast<int>(*number))
                                                                : TResId(templateName);
  TModule* module = VeskResourceModule();
  if (module->FindDialog(id) == nullptr) {
    err << "vesk-admin: the resource module has no dialog template " << templateName << "\n";
    return kExitFailed;
  }
  TDialog dialog(nullptr, id, module);
  if (!dialog.Create()) {
    err << "vesk-admin: dialog template " << templateName << " could not be made\n";
    return kExitFailed;
  }
  dialog.ShowWindow(SW_SHOW);
  const bool written = owl::RenderToPng(dialog, png);
  // The window is ended before the result is examined, so a failed write does not leave it open.
  dialog.Destroy();
  if (!written) {
    err << "vesk-admin: could not write " << png << "\n";
    return kExitFailed;
  }
  out << "Dialog " << templateName << " (\"" << module->FindDialog(id)->caption << "\") written to "
      << png << "\n";
  if (const ClassTemplate* c = ClassOf(*module->FindDialog(id))) {
    // The template alone lacks what the class's own code creates and fills.
    out << "Template " << templateName << " belongs to " << c->className
        << "; to see it populated: vesk-admin " << c->shownBy << "\n";
  }
  return kExitOk;
}

// For "error 0x150001 4 7", detail word 1 is 4, detail word 2 is 7, the detail text is "7", and
// the record holds type 4 with selection code 7.
int ErrorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<uint32_t> word = ParseWord(args[0]);
  if (!word) {
    err << "vesk-admin: error: " << args[0] << " is not an error word (decimal or 0x...)\n";
    return kExitUsage;
  }
  // The first detail is detail word 1 (for error word 0x150001 the detail record's type);
  // the second is detail word 2 when it is a number (for type 4 the selection code); all
  // details after the first, joined, are the detail text.
  std::optional<int32_t> detail1 = args.size() > 1 ? ParseDetail(args[1]) : std::optional<int32_t>(0);
  if (!detail1) {
    err << "vesk-admin: error: " << args[1] << " is not a number\n";
    return kExitUsage;
  }
  // A plain number rather than an optional: GCC 12 at -O3 takes the optional's value for
  // possibly unset after the calls below.
  int32_t detail2 = 0;
  // A word that is no number gives 0 without an error, since it still counts as detail text. The
  // words 12 and pages give detail word 2 the value 12 and the text "12 pages".
  if (args.size() > 2) detail2 = ParseDetail(args[2]).value_or(0);
  std::string detailText;
  for (size_t i = 2; i < args.size(); ++i) detailText += (i > 2 ? " " : "") + args[i];

  LibraryRun library;
  if (!library.Ok()) {
    err << "vesk-admin: the library could not start (resource module not found)\n";
    return kExitFailed;
  }
  AccessorRef_T accessor = nullptr;
  if (CvDPCreateAccessor(nullptr, &accessor) != 0 || accessor == nullptr) {
    err << "vesk-admin: no accessor could be made\n";
    return kExitFailed;
  }
  uint32_t selectionCode = static_cast<uint32_t>(detail2);
  // The record points at selectionCode, so both must live until the text has been made.
  CvDPErrorDetail record{static_cast<uint32_t>(*detail1), 0, &selectionCode};
  CvDPErrorDetail* const ownRecord = accessor->detailRecord;
  accessor->errorWord = *word;
  accessor->detailWord1 = *detail1;
  accessor->detailWord2 = detail2;
  if (accessor->detailText != nullptr) {
    // Going through %s keeps percent signs in the text as plain characters; text too long for the
    // buffer is cut.
    std::snprintf(accessor->detailText, kCvDPDetailTextSize, "%s", detailText.c_str());
  }
  if (*word == 0x150001 && args.size() > 1) accessor->detailRecord = &record;

  char* text = nullptr;
  CreateErrorStringFromLibError(accessor, &text);
  accessor->detailRecord = ownRecord;  // the record on this stack never outlives the call
  CvDPDestroyAccessor(&accessor);
  if (text == nullptr) {
    err << "vesk-admin: no error text could be made\n";
    return kExitFailed;
  }
  out << text << "\n";
  MyFree(text);
  return kExitOk;
}

}  // namespace

std::optional<int> RunDialogCommand(const CommandLineWords& line, std::ostream& out,
                                    std::ostream& err) {
  // The first word is the command itself. Both handlers read args[0], so the line must hold at
  // least one word more.
  const std::vector<std::string> args(line.words.begin() + 1, line.words.end());
  if (line.words[0] == "error") {
    return ErrorCommand(args, out, err);
  }
  return DialogCommand(args, line.Value("--png"), line.Has("--png"), out, err);
}

std::vector<CommandVerb> DialogCommandVerbs() {
  return {{"dialog", {}, "TEMPLATE", "render a dialog template of the resource module to a PNG",
           {"--png"}, {}, "--png FILE"},
          {"dialog", {"list"}, "", "the templates, and which dialogs are built from their own class"},
          {"error", {}, "WORD [DETAIL...]", "print the library's text for an error word and details"}};
}

}  // namespace vesk::admin
