/*
 * Renders a sample window holding a tree, an icon view, a check list and a numeric entry to a PNG
 * file. The SamplePage constructor lays out the controls, and SetupWindow fills them once the
 * window is being created. ControlsCommand checks the file name, starts the library if the process
 * has not done so, creates and renders the page, and shuts down only a library it started itself.
 * The page must be gone before that shutdown.
 */
#include "ControlsCommand.h"

#include <memory>

#include "AdminCommands.h"
#include "controls/NCheckList.h"
#include "controls/NIconView.h"
#include "controls/NIncDec.h"
#include "controls/NTree.h"
#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "owl/Icon.h"
#include "owl/Module.h"
#include "owl/Render.h"
#include "owl/Static.h"
#include "win/MessageBox.h"

namespace vesk::admin {

namespace {

// An icon of the resource module, or a plain square when the module lacks it.
std::unique_ptr<TIcon> ModuleIcon(int id) {
  const TModule* module = VeskResourceModule();
  // A missing module and a missing icon both end in the grey 32 by 32 square, so the page can
  // still be drawn without the resources.
  const VeskResPicture* p = module != nullptr ? module->FindIcon(TResId(id)) : nullptr;
  if (p == nullptr) return std::make_unique<TIcon>(TBitmap(32, 32, TColor::LtGray));
  return std::make_unique<TIcon>(p->png, p->pngSize);
}

// The page: every control in a state a user would meet.
class SamplePage : public TWindow {
 public:
  // Each control is given this page as its parent, and the class keeps plain pointers that it does
  // not delete. Labels use the ids 1 to 4 and controls 10 to 13, so the two sets do not collide.
  SamplePage() : TWindow(nullptr, "Controls") {
    Attr.Style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    Attr.W = 560;
    Attr.H = 330;
    new TStatic(this, 1, "Events (tree)", 10, 8, 240, 16);
    tree_ = new NTree(this, 10, 10, 26, 250, 170, 0, nullptr);
    new TStatic(this, 2, "Printers (icon view)", 280, 8, 250, 16);
    icons_ = new NIconView(this, 11, 280, 26, 260, 170, 0, nullptr);
    new TStatic(this, 3, "Options (check list)", 10, 206, 240, 16);
    checks_ = new NCheckList(this, 12, 10, 224, 250, 70, nullptr);
    new TStatic(this, 4, "Copies (numeric entry)", 280, 206, 250, 16);
    entry_ = new NIncDec(this, 13, 280, 224, 90, 24, kNumericAutoRepeat);
  }

  void SetupWindow() override {
    // The base call comes first because in OWL it sets up the child windows that the calls below
    // fill.
    TWindow::SetupWindow();
    // AddItem returns the new item, which serves as the parent argument for the next level, so a
    // parent has to be added before its children. The null parent puts this item at the top.
    void* root = tree_->AddItem(nullptr, "All events", nullptr, Cleared, 1, 0, nullptr, 0);
    void* printer = tree_->AddItem(root, "Printer events", nullptr, Cleared, 1, 0, nullptr, 0);
    void* job = tree_->AddItem(root, "Job events", nullptr, Checked, 1, 0, nullptr, 0);
    tree_->AddItem(job, "Job completed", nullptr, Checked, 1, 0, nullptr, 0);
    tree_->AddItem(job, "Job started", nullptr, Checked, 1, 0, nullptr, 0);
    tree_->AddItem(printer, "Paper out", nullptr, Cleared, 1, 0, nullptr, 0);
    tree_->AddItem(printer, "Printer offline", nullptr, Checked, 1, 0, nullptr, 0);
    void* closed = tree_->AddItem(root, "Server events", nullptr, Cleared, 0, 0, nullptr, 0);
    tree_->AddItem(closed, "Server down", nullptr, Cleared, 1, 0, nullptr, 1);
    tree_->SetSelIndex(1);

    const int iconIds[] = {509, 515, 517, 530};
    const char* captions[] = {"Front desk", "Plotter", "Colour laser", "Archive"};
    // Icon ids and captions are paired by index, so both arrays need at least as many entries as
    // the loop count.
    for (int i = 0; i < 4; ++i) {
      pictures_.push_back(ModuleIcon(iconIds[i]));
      // The view gets a plain pointer to the icon. It stays valid when pictures_ grows, because
      // the vector moves the unique_ptr and not the icon it owns.
      icons_->AddItem(captions[i], pictures_.back().get(), static_cast<uint32_t>(i), -1);
    }
    // The mask for item 2 is kept in pictures_ as a fifth entry, so that it lives as long as the
    // icons.
    pictures_.push_back(ModuleIcon(508));
    icons_->SetIconMask(2, pictures_.back().get());
    icons_->SetSelIndex(1);

    for (const char* t : {"Banner page", "Form feed", "Notify when done", "Keep job"}) checks_->AddString(t);
    checks_->SetCheckState(1, CLCleared);
    checks_->SetCheckState(3, CLCleared);
    checks_->SetSelIndex(2);

    // The range is set before the value, and 42 lies within 1 to 999.
    entry_->SetRange(1, 999);
    entry_->SetValue(42);
  }

 private:
  NTree* tree_;
  NIconView* icons_;
  std::vector<std::unique_ptr<TIcon>> pictures_;  // the icon view borrows them
  NCheckList* checks_;
  NIncDec* entry_;
};

int ControlsCommand(const std::string& png, std::ostream& out, std::ostream& err) {
  // An empty path is refused before the library is touched.
  if (png.empty()) {
    err << "vesk-admin: usage: controls --png FILE\n";
    return kExitUsage;
  }
  // The library for the length of the command, unless the process already started it.
  const bool started = TheModuleState().started;
  if (!started) {
    // Setting a responder returns the one before it, and if there was one it is put straight back.
    // The console responder therefore stays only when none was installed, and one is in place
    // before start-up runs.
    MessageBoxResponder previous = SetMessageBoxResponder(ConsoleMessageBoxResponder);
    if (previous) SetMessageBoxResponder(std::move(previous));
    if (VeskModuleStartUp(nullptr) == 0) {
      err << "vesk-admin: the library could not be started\n";
      return kExitFailed;
    }
  }
  int status = kExitOk;
  {
    // The inner block destroys the page and its icons before the library is shut down below.
    SamplePage page;
    // A page that cannot be created is not rendered, and both failures give the same message and
    // status. Destroy runs in either case.
    if (!page.Create() || !owl::RenderToPng(page, png)) {
      err << "vesk-admin: could not write " << png << "\n";
      status = kExitFailed;
    } else {
      out << "wrote " << png << "\n";
    }
    page.Destroy();
  }
  // A library that was already running is left running for the rest of the process.
  if (!started) VeskModuleShutDown();
  return status;
}

}  // namespace

std::optional<int> RunControlsCommand(const CommandLineWords& line, std::ostream& out,
                                      std::ostream& err) {
  return ControlsCommand(line.Value("--png"), out, err);
}

std::vector<CommandVerb> ControlsCommandVerbs() {
  return {{"controls", {}, "", "render the owner-drawn controls in typical states to a PNG",
           {"--png"}, {}, "--png FILE"}};
}

}  // namespace vesk::admin
