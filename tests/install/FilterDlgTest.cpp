// The filter dialog: its choices as the user sees them, the filter OK builds from them (seen
// through the printers the selection dialog lists again), and a filter that cannot be built.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "install/FilterDlg.h"
#include "module/ModuleState.h"
#include "owl/Render.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/FaultInjector.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"
#include "world/WorldFile.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Appends the number as the last arc, so Entry(17) ends in ".2.50.17" and Own(61) in ".3.2.61".
// World attributes are keyed by these full strings.
std::string Entry(int n) { return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(n); }
std::string Own(int n) { return "1.3.6.1.4.1.32473.1.2.3.2." + std::to_string(n); }

// Four directory printers and one known only by its registry address. Mono prints 240
// pages an hour, the 4 pages a minute that speed "4" asks for, and Plot one page an hour
// less; Color's resolution is known only as its maximum (own 3.2.61).
vesk::World FilterWorld() {
  WorldBuilder b;
  b.Tree("ACME").Org("Acme").Broker("BRK1").Manager("PSM1");
  // Mono's resolution of 600 is under entry 12 and its one feature value is 1. It has no entry 6,
  // the attribute Color, Plot and Direct carry, so the color criterion leaves it out.
  b.Printer("Mono").WithDirectoryObject()
      .Attribute(Entry(17), TextValue(3, "Office mono")).Attribute(Entry(18), TextValue(1, "Room 1"))
      .Attribute(Entry(12), NumberValue(11, 600)).Attribute(Entry(15), NumberValue(95, 1))
      .PagesPerHour(240);
  // Color holds its two texts under entries 89 and 98 where Mono and Plot use 17 and 18, so a text
  // criterion has to look in both places to find it. Entry 15 is given twice on purpose: the
  // printer holds feature values 1 and 3, and matching either is enough.
  b.Printer("Color").WithDirectoryObject()
      .Attribute(Entry(89), TextValue(3, "Brochure colour")).Attribute(Entry(98), TextValue(1, "Room 1"))
      .Attribute(Entry(6), NumberValue(34, 1)).Attribute(Own(59), NumberValue(72, 2))
      .Attribute(Own(61), NumberValue(11, 1200)).Attribute(Entry(15), NumberValue(95, 1))
      .Attribute(Entry(15), NumberValue(95, 3));
  // Plot sits on the edges: resolution 200 meets a request for 200 but not one for 300, and 239
  // pages an hour just misses the 240 of speed "4".
  b.Printer("Plot").WithDirectoryObject()
      .Attribute(Entry(17), TextValue(3, "Plotter")).Attribute(Entry(18), TextValue(1, "Lab"))
      .Attribute(Entry(6), NumberValue(34, 1)).Attribute(Entry(12), NumberValue(11, 200))
      .Attribute(Entry(15), NumberValue(95, 5)).PagesPerHour(239);
  // Bare has no attributes, so it drops out of the filtered lists and shows up just in the
  // unfiltered ones.
  b.Printer("Bare").WithDirectoryObject();
  // Without a directory object, Direct is reached through its registry address below. It shares
  // the text "Plotter" with Plot, which tests both that the text is offered once and that one
  // filter works on both listings.
  b.Printer("Direct").Attribute(Entry(17), TextValue(3, "Plotter")).Attribute(Entry(6), NumberValue(34, 1));
  b.RegistryServer("Direct", 2).RegistryAddress(1, {0, 0, 10, 0, 0, 7});
  return b.Build();
}

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII names and texts of these
// worlds. The pointer must not be null, because the loop reads it at once.
std::string Narrow(const char16_t* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);
  return out;
}

// What the printer selection dialog does for the filter dialog: its available list, each
// row's descriptive texts, and the fill through both listings.
class SelectionStandIn : public TDialog, public AvailableListOwner {
 public:
  // Owns the strings whose c_str() pointers GetEntryTexts hands out. Those pointers hold until the
  // next fill clears the rows.
  struct Row {
    std::string first, second;
  };
  // The id 104 has to match the list control in the FILTER_TEST_OWNER template, which the fixture
  // registers before it creates this window.
  explicit SelectionStandIn(AccessorRef_T accessor)
      : TDialog(nullptr, TResId("FILTER_TEST_OWNER")), list(new HeyListBox(this, 104)), accessor_(accessor) {}

  bool GetEntryTexts(int row, const char** first, const char** second) const override {
    // The negative test comes first so that the cast to size_t is made on a valid index. On false
    // the two output pointers are left untouched.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return false;
    *first = rows[row].first.c_str();
    *second = rows[row].second.c_str();
    return true;
  }
  // Records whether a filter came, not the filter itself, so nothing here holds on to the
  // reference. The control and the rows are cleared together to keep their indexes in step.
  void FillAvailableList(CvDPRef_T filter) override {
    fills.push_back(filter != nullptr);
    list->ClearList();
    rows.clear();
    // Directory printers are listed before those known by address, which is why "Direct" stands
    // last in the expected names.
    List(kCvDPNameKindDirectory, filter);
    List(kCvDPNameKindAddress, filter);
  }
  // Reads the names back from the control instead of from rows, so a test compares what the user
  // would see, in the order shown.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetStringAt(i));
    return out;
  }

  HeyListBox* list;
  std::vector<Row> rows;
  std::vector<bool> fills;  // whether each fill had a filter

 private:
  void List(uint32_t kind, CvDPRef_T filter) {
    // The lambda captures nothing so that it can be passed as a plain callback; the object travels
    // through the context pointer instead.
    auto add = [](AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
      // A call whose index equals the count brings no printer, so it returns before the item is
      // read.
      if (index == count) return 0;
      auto* self = static_cast<SelectionStandIn*>(context);
      auto* info = static_cast<CvDPPrtGlobalListItem*>(item);
      // The name goes to the control and the texts to rows in the same step, so a row number in
      // the list also finds its texts in GetEntryTexts.
      self->list->AddString(Narrow(info->name).c_str());
      self->rows.push_back({Narrow(info->description), Narrow(info->location)});
      return 0;
    };
    EXPECT_EQ(CvDPPrtListGlobalPrinters(accessor_, 0, kind, add, this, filter), 0);
  }
  AccessorRef_T accessor_;
};

class FilterDlgTest : public UiTest {
 protected:
  explicit FilterDlgTest(vesk::World world = FilterWorld()) : scoped_(std::move(world)) {
    EXPECT_TRUE(resources_.Loaded());
    // The template has to exist before owner_->Create() below, which builds the window from it.
    TemplateBuilder("FILTER_TEST_OWNER", "Printers", 200, 120).List(104, 5, 5, 190, 110).Register();
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    owner_ = std::make_unique<SelectionStandIn>(accessor_);
    EXPECT_TRUE(owner_->Create());
    // Starts from the unfiltered list, since the dialog offers the texts of the printers shown
    // there. The record is then emptied so that tests see just the fills the dialog asks for.
    owner_->FillAvailableList(nullptr);
    owner_->fills.clear();
  }
  ~FilterDlgTest() override {
    owner_->Destroy();
    owner_.reset();
    CvDPDestroyAccessor(&accessor_);
  }
  std::unique_ptr<FilterDlg> Dialog() {
    auto d = std::make_unique<FilterDlg>(owner_.get(), accessor_, "FILTER_DLG", owner_->list);
    EXPECT_TRUE(d->IsValid());
    return d;
  }
  // Runs the dialog, lets `act` choose, and presses OK.
  int RunOk(const std::function<void(owl::UiDriver&)>& act) {
    // The handler is registered before Execute(), which runs it while the dialog is open.
    // Capturing act by reference is sound because Execute() returns before RunOk does.
    auto dialog = Dialog();
    ui().OnDialog("FILTER_DLG", [&](owl::UiDriver& u, TDialog&) {
      act(u);
      u.Click(IDOK);
    });
    return dialog->Execute();
  }

  ResourceModuleScope resources_;
  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  std::unique_ptr<SelectionStandIn> owner_;
};

using Names = std::vector<std::string>;

TEST_F(FilterDlgTest, OpensWithTheFeaturesTheDistinctTextsAndTheDefaultNumbers) {
  auto dialog = Dialog();
  ui().OnDialog("FILTER_DLG", [&](owl::UiDriver& u, TDialog& d) {
    // Value 2 of the features' enumeration is never offered; each row keeps its value.
    EXPECT_EQ(u.Rows(FilterDlg::kFeatures),
              (Names{"Duplex", "Color", "Stapling", "Collation", "Envelope Feeder", "Large Capacity Tray"}));
    EXPECT_EQ(u.Get<HeyListBox>(FilterDlg::kFeatures).GetItemData(1), 3);
    // Five printers give three first texts: Plot and Direct share "Plotter", and Bare has none. In
    // the same way Mono and Color share "Room 1" in the second list.
    EXPECT_EQ(u.Rows(FilterDlg::kFirstTexts), (Names{"Office mono", "Brochure colour", "Plotter"}));
    EXPECT_EQ(u.Rows(FilterDlg::kSecondTexts), (Names{"Room 1", "Lab"}));
    for (int id : {FilterDlg::kFeaturesCheck, FilterDlg::kFirstCheck, FilterDlg::kSecondCheck}) {
      EXPECT_FALSE(u.IsEnabled(id)) << id;
    }
    EXPECT_EQ(u.Rows(FilterDlg::kResolutionCombo).size(), 34u);
    EXPECT_EQ(u.Rows(FilterDlg::kResolutionCombo).back(), "2400");
    EXPECT_EQ(u.Rows(FilterDlg::kSpeedCombo).size(), 20u);
    EXPECT_EQ(u.Text(FilterDlg::kResolutionCombo), "300");
    EXPECT_EQ(u.Text(FilterDlg::kSpeedCombo), "4");

    // Hints: the conditions when clicked, the lists and combos while they have the focus.
    struct Hint {
      int id;
      const char* contains;
    } hints[] = {{FilterDlg::kColor, "color"}, {FilterDlg::kBothSides, "both sides"},
                 {FilterDlg::kResolution, "resolution"}, {FilterDlg::kSpeed, "pages per minute"},
                 {FilterDlg::kFeatures, "features"}, {FilterDlg::kFirstTexts, "first desc"},
                 {FilterDlg::kSecondTexts, "second desc"}};
    for (const Hint& h : hints) {
      u.Click(h.id);
      EXPECT_NE(u.Text(FilterDlg::kHint).find(h.contains), std::string::npos) << h.id;
    }
    u.Click(FilterDlg::kReset);  // the list loses the focus
    EXPECT_EQ(u.Text(FilterDlg::kHint), "");

    // A list's check box follows its selection; Clear and Reset take it back.
    u.SelectRow(FilterDlg::kFirstTexts, 1);
    u.SelectRow(FilterDlg::kFeatures, 0);
    EXPECT_TRUE(u.IsEnabled(FilterDlg::kFirstCheck));
    EXPECT_TRUE(u.IsChecked(FilterDlg::kFirstCheck));
    // Clears the first texts alone; the feature row chosen above stays selected, so the later
    // Reset has it to take back.
    u.Click(FilterDlg::kFirstClear);
    EXPECT_FALSE(u.IsChecked(FilterDlg::kFirstCheck));
    EXPECT_FALSE(u.IsEnabled(FilterDlg::kFirstCheck));
    EXPECT_TRUE(u.SelIndexes(FilterDlg::kFirstTexts).empty());
    u.SelectRow(FilterDlg::kSecondTexts, 0);
    u.Click(FilterDlg::kColor);
    // Moves the combo away from its default, so that finding "300" again after Reset proves
    // something.
    u.SelectRow(FilterDlg::kResolutionCombo, 3);
    fs::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(d, std::string(VESK_TEST_RENDER_DIR) + "/filter_dialog.png"));
    u.Click(FilterDlg::kReset);
    for (int id : {FilterDlg::kFeaturesCheck, FilterDlg::kFirstCheck, FilterDlg::kSecondCheck}) {
      EXPECT_FALSE(u.IsEnabled(id)) << id;
      EXPECT_FALSE(u.IsChecked(id)) << id;
    }
    for (int id : {FilterDlg::kFeatures, FilterDlg::kSecondTexts}) EXPECT_TRUE(u.SelIndexes(id).empty());
    EXPECT_FALSE(u.IsChecked(FilterDlg::kColor));
    EXPECT_EQ(u.Text(FilterDlg::kResolutionCombo), "300");
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog->Execute(), 0);
  // Choosing, clearing, resetting and cancelling must leave the owner's list alone; a fill comes
  // with OK.
  EXPECT_TRUE(owner_->fills.empty());
}

TEST_F(FilterDlgTest, OkListsAgainThroughTheFilterOfTheChoices) {
  using Act = std::function<void(owl::UiDriver&)>;
  struct Case {
    const char* what;
    Act act;
    Names expected;
  };
  // The ids are captured by value because the parameter is gone by the time the returned function
  // runs.
  auto click = [](std::vector<int> ids) {
    return [ids](owl::UiDriver& u) {
      for (int id : ids) u.Click(id);
    };
  };
  auto rows = [](int list, std::vector<int> picked) {
    return [list, picked](owl::UiDriver& u) {
      for (int row : picked) u.SelectRow(list, row);
    };
  };
  // Choices within one list widen the result and separate criteria narrow it. Feature rows 1 and 3
  // find Color through value 3 and Plot through value 5, while color with speed 4 leaves nothing,
  // as Mono alone is fast enough and is not a color printer.
  const Case cases[] = {
      {"either first text, in the printer's or the agent's attribute",
       rows(FilterDlg::kFirstTexts, {0, 1}), {"Mono", "Color"}},
      {"a first text also held by a printer known by its address", rows(FilterDlg::kFirstTexts, {2}),
       {"Plot", "Direct"}},
      {"a second text", rows(FilterDlg::kSecondTexts, {0}), {"Mono", "Color"}},
      {"color", click({FilterDlg::kColor}), {"Color", "Plot", "Direct"}},
      {"both sides", click({FilterDlg::kBothSides}), {"Color"}},
      {"resolution 300", click({FilterDlg::kResolution}), {"Mono", "Color"}},
      {"resolution 200",
       [](owl::UiDriver& u) {
         u.Click(FilterDlg::kResolution);
         // Row 11 is "200", one above the default "300" in row 12. Plot's resolution is exactly
         // 200, so the case shows that an equal value is enough.
         u.SelectRow(FilterDlg::kResolutionCombo, 11);
       },
       {"Mono", "Color", "Plot"}},
      {"one of two features", rows(FilterDlg::kFeatures, {1, 3}), {"Color", "Plot"}},
      {"speed 4 asks for 240 at least", click({FilterDlg::kSpeed}), {"Mono"}},
      {"criteria together",
       [](owl::UiDriver& u) {
         u.Click(FilterDlg::kColor);
         // Color, Plot and Direct meet the color criterion, Mono and Color have the feature of row
         // 0, and Color is the one printer in both groups.
         u.SelectRow(FilterDlg::kFeatures, 0);
       },
       {"Color"}},
      {"nothing matches", click({FilterDlg::kColor, FilterDlg::kSpeed}), {}},
  };
  for (const Case& c : cases) {
    // The choices come from what the list shows: start each case from the whole list.
    owner_->FillAvailableList(nullptr);
    owner_->fills.clear();
    EXPECT_EQ(RunOk(c.act), 1) << c.what;
    // Compares the whole record, so a second fill would fail the test as surely as one without a
    // filter.
    EXPECT_EQ(owner_->fills, std::vector<bool>{true}) << c.what;
    EXPECT_EQ(owner_->Names(), c.expected) << c.what;
  }
  // Nothing chosen: listed again without a filter, as on first showing. The texts offered
  // are those of the printers the list shows now.
  owner_->fills.clear();
  // The last case in the table matched no printer, so this dialog opens over an empty list and has
  // no texts to offer. These two checks depend on that case staying last.
  EXPECT_EQ(RunOk([](owl::UiDriver& u) {
              EXPECT_EQ(u.Rows(FilterDlg::kFirstTexts), (Names{}));
              EXPECT_EQ(u.Rows(FilterDlg::kSecondTexts), (Names{}));
            }),
            1);
  EXPECT_EQ(owner_->fills, std::vector<bool>{false});
  EXPECT_EQ(owner_->Names(), (Names{"Mono", "Color", "Plot", "Bare", "Direct"}));
}

TEST_F(FilterDlgTest, AFilterThatCannotBeBuiltIsReportedAndTheListKept) {
  const Names before = owner_->Names();
  for (const char* call : {"CvDPFltCreateRef", "CvDPASAddAttrValue", "CvDPFltAppendAttrSetMatch",
                           "CvDPFltAppendDelimiter"}) {
    auto dialog = Dialog();
    ui().OnDialog("FILTER_DLG", [&](owl::UiDriver& u, TDialog&) {
      u.Click(FilterDlg::kColor);
      // The fault is armed right before OK, after the dialog has opened and the choice is made, so
      // that it strikes while the filter is being built.
      TheFaults().FailNext(call, 1, 0xC0001);
      // The answer has to be in place before the click, because the message box comes up during
      // it.
      ui().AnswerMessageBox(IDOK, "The filter could not be built.");
      u.Click(IDOK);
      EXPECT_TRUE(u.IsVisible(FilterDlg::kColor)) << call;  // still open
      u.Click(IDCANCEL);
    });
    // The result 0 comes from the Cancel in the handler; the failed OK did not close the dialog.
    EXPECT_EQ(dialog->Execute(), 0) << call;
    EXPECT_TRUE(owner_->fills.empty()) << call;
    EXPECT_EQ(owner_->Names(), before) << call;
  }
  // Without an attribute set nothing can be narrowed: listed as at first, and closed.
  EXPECT_EQ(RunOk([](owl::UiDriver& u) {
              u.Click(FilterDlg::kColor);
              // RunOk presses OK right after this function returns, so the fault meets the
              // building of the filter.
              TheFaults().FailNext("CvDPASCreateRef", 1, 0xC0001);
            }),
            1);
  EXPECT_EQ(owner_->fills, std::vector<bool>{false});
}

// The shipped world's printers, by what the dialog asks of them: resolution in dots per
// inch (entry 12, or the maximum, own 3.2.61) and speed in pages per hour (entries 10, 11).
class ShippedWorldFilterTest : public FilterDlgTest {
 protected:
  // Passes its world to the base constructor, so the accessor and the first listing already work
  // on the shipped printers.
  ShippedWorldFilterTest() : FilterDlgTest(vesk::LoadWorld(ShareDir() + "/world.json")) {}
};

TEST_F(ShippedWorldFilterTest, ResolutionAndSpeedListThePrintersThatMeetThem) {
  struct Case {
    const char* what;
    int resolutionRow;  // -1: not ticked; 12 is "300", 15 "600", 19 "1000", 33 "2400"
    int speedRow;       // -1: not ticked; 4 is "4", 11 "20", 12 "30"
    Names expected;
  };
  // The combined cases follow from the single ones: resolution 300 leaves out EngDraft and speed
  // 20 leaves SalesLaser and EngDraft, so together they give SalesLaser.
  const Case cases[] = {
      {"resolution 300: FrontDesk's is 300, LabTest's maximum; EngDraft's 240 is too low", 12, -1,
       {"SalesLaser", "SalesColor", "EngPlotter", "FrontDesk", "LabTest"}},
      {"resolution 600", 15, -1, {"SalesLaser", "SalesColor", "EngPlotter"}},
      {"resolution 1000, met only by maximum resolutions", 19, -1,
       {"SalesLaser", "SalesColor", "EngPlotter"}},
      {"resolution 2400", 33, -1, {"EngPlotter"}},
      {"speed 4: 240 pages an hour, EngPlotter's", -1, 4,
       {"SalesLaser", "SalesColor", "EngPlotter", "EngDraft", "FrontDesk", "LabTest"}},
      {"speed 20: 1200 pages an hour", -1, 11, {"SalesLaser", "EngDraft"}},
      {"speed 30", -1, 12, {"EngDraft"}},
      {"resolution 300 and speed 20", 12, 11, {"SalesLaser"}},
      {"resolution 300 and speed 4", 12, 4,
       {"SalesLaser", "SalesColor", "EngPlotter", "FrontDesk", "LabTest"}},
  };
  fs::create_directories(VESK_TEST_RENDER_DIR);
  const std::string renders = VESK_TEST_RENDER_DIR;
  for (const Case& c : cases) {
    // The previous case left a filtered list behind; refilling it makes each dialog open over the
    // whole set of printers.
    owner_->FillAvailableList(nullptr);
    owner_->fills.clear();
    auto dialog = Dialog();
    ui().OnDialog("FILTER_DLG", [&](owl::UiDriver& u, TDialog& d) {
      if (c.resolutionRow >= 0) {
        // Ticking the condition is what puts it in the filter; the combo then replaces the default
        // value. With a row of -1 both steps are skipped.
        u.Click(FilterDlg::kResolution);
        u.SelectRow(FilterDlg::kResolutionCombo, c.resolutionRow);
      }
      if (c.speedRow >= 0) {
        u.Click(FilterDlg::kSpeed);
        u.SelectRow(FilterDlg::kSpeedCombo, c.speedRow);
      }
      // Recognises the last case by its address, which works because c is a reference into the
      // array; a copy would not compare equal. The picture is taken before OK, while the choices
      // are still on screen.
      if (&c == &cases[std::size(cases) - 1]) {
        EXPECT_TRUE(owl::RenderToPng(d, renders + "/filter_dialog_shipped_world.png"));
      }
      u.Click(IDOK);
    });
    EXPECT_EQ(dialog->Execute(), 1) << c.what;
    EXPECT_EQ(owner_->fills, std::vector<bool>{true}) << c.what;
    EXPECT_EQ(owner_->Names(), c.expected) << c.what;
  }
  // The last case's result, as the selection list shows it.
  EXPECT_TRUE(owl::RenderToPng(*owner_, renders + "/filter_result.png"));
}

}  // namespace
}  // namespace vesk::test
