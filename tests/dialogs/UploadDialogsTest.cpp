// The annotation dialog of resource uploads and the folder-choosing file dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../controls/OwnerRecorder.h"
#include "dialogs/TDirSelectDialog.h"
#include "dialogs/TGetAnnotationStringDialogPtr.h"
#include "owl/Render.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

class UploadDialogsTest : public UiTest {
 protected:
  ResourceModuleScope resources_;
};

TEST_F(UploadDialogsTest, OkFollowsTheTextAndTheTextBecomesTheAnnotation) {
  ASSERT_TRUE(resources_.Loaded());
  struct Case {
    const char* typed;
    int button;
    int result;
    const char* annotation;  // the buffer afterwards; it held " (old)"
  } cases[] = {
      {"v2", IDOK, IDOK, " (v2)"},
      {"with (brackets) and spaces", IDOK, IDOK, " (with (brackets) and spaces)"},
      {"typed", TGetAnnotationStringDialogPtr::kNoAnnotation, 3, " (old)"},
      {"typed", IDCANCEL, IDCANCEL, " (old)"},
  };
  // Each case starts from a fresh buffer, so an unchanged value shows that only OK writes to it.
  // The no-annotation button ends with 3 and, like cancel, leaves the buffer as it was.
  for (const Case& c : cases) {
    std::string annotation = " (old)";
    TGetAnnotationStringDialogPtr dialog(nullptr, &annotation);
    ASSERT_TRUE(dialog.IsValid());
    ui().OnDialog(225, [&](owl::UiDriver& u, TDialog&) {
      // OK starts disabled although the buffer already holds text: it follows the edit field, not
      // the old annotation.
      EXPECT_FALSE(u.IsEnabled(IDOK));
      u.ReplaceText(226, "x");
      EXPECT_TRUE(u.IsEnabled(IDOK));
      u.ReplaceText(226, "");  // deleting all text disables OK again
      EXPECT_FALSE(u.IsEnabled(IDOK));
      u.ReplaceText(226, c.typed);
      u.Click(c.button);
    });
    // OK puts a space and brackets around the typed text, and brackets inside that text are kept
    // as typed.
    EXPECT_EQ(dialog.Execute(), c.result) << c.typed;
    EXPECT_EQ(annotation, c.annotation) << c.typed;
  }
}

TEST_F(UploadDialogsTest, AnnotationDialogRendersLegibly) {
  std::string annotation;
  TGetAnnotationStringDialogPtr dialog(nullptr, &annotation);
  std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
  const std::string path = std::string(VESK_TEST_RENDER_DIR) + "/annotation.png";
  ui().OnDialog(225, [&](owl::UiDriver& u, TDialog& d) {
    u.ReplaceText(226, "colour, second tray");
    EXPECT_TRUE(owl::RenderToPng(d, path));
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  // A floor on the file size catches a picture that was written but holds next to nothing.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(UploadDialogsTest, TheFolderDialogRunsOnlyModallyAndHandsBackTheChosenFile) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, "Drivers (*.inf)|*.inf|", nullptr, "/drivers", "");
  TDirSelectDialog dialog(nullptr, data, 0, "Add Printer Drivers");
  // Create is tried before an answer is queued, so it cannot use up the one meant for Execute.
  EXPECT_FALSE(dialog.Create());
  ui().AnswerFileDialog("/drivers/acme/acme.inf");
  EXPECT_EQ(dialog.Execute(), IDOK);
  // The choice comes back through data, the object given to the constructor, so data has to
  // outlive the dialog.
  EXPECT_EQ(data.FileName, "/drivers/acme/acme.inf");
}

}  // namespace
}  // namespace vesk::test
