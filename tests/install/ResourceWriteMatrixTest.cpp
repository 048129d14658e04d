// Uploading the selected files of a workstation folder to the broker's resource service,
// failing at each client call and allocation it makes in turn, for each kind of list: banner
// pages stop at the first failure, fonts try every row, drivers ask for an annotation each.
// A retry uploads the same selection again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "dialogs/TGetAnnotationStringDialogPtr.h"
#include "dialogs/UploadState.h"
#include "install/ResourceInstallDlg.h"
#include "install/ResourceListBox.h"
#include "module/ModuleState.h"
#include "printsvc/CvDPRes.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// A broker whose resource service keeps one driver already.
vesk::World ResourceWorld() {
  vesk::World w = WorldBuilder().Tree("T").Org("Acme").Broker("B1").FileServer("FS1").Volume("SYS").Build();
  vesk::ResourceService& service = w.brokers.at(0).resource;
  service.folder = "\\\\FS1\\SYS\\RESOURCES";
  service.resources = {{.name = "Acme Laser", .kind = "driver", .file = "FS1/SYS/RESOURCES/laser.inf", .platform = 7}};
  return w;
}

// The add-files dialog's list of `type`, listed from `folder` with every row selected; the
// write uploads them.
class Upload : public ClientWrite {
 public:
  Upload(CvDPResourceListTypeEnum type, const std::string& folder) : type_(type), folder_(folder) {
    std::u16string broker = u"B1";
    CvDPFullName full{0, broker.data(), nullptr};
    EXPECT_EQ(CvDPResCreateRefBasedOnFQN(Accessor(), &full, &ref_), 0);
    dialog_ = std::make_unique<ResourceInstallDlg>(nullptr, TResId("DRIVER_INST_LIST_DIALOG"), Accessor(), ref_, 2,
                                                   folder_.c_str(), type_, 7, nullptr, nullptr, nullptr, nullptr, 16, 0);
    EXPECT_TRUE(dialog_->Create());
    ResourceListBox& list = *dialog_->GetList();
    EXPECT_EQ(listResources(&list, Accessor(), ref_, type_, folder_.data(), 7), 0);
    list.SetSel(-1, true);
    selected_ = list.GetSelIndexes();
    EXPECT_EQ(selected_.size(), 2u);
  }
  ~Upload() override {
    dialog_->Destroy();
    dialog_.reset();
    CvDPResReleaseRef(Accessor(), &ref_);
  }
  int32_t Write() override { return dialog_->GetList()->AddResources(Accessor(), ref_, type_, folder_.data(), 7); }
  void ExpectUserValues() override { EXPECT_EQ(dialog_->GetList()->GetSelIndexes(), selected_); }

 private:
  CvDPResourceListTypeEnum type_;
  std::string folder_;
  CvDPRef_T ref_ = nullptr;
  std::unique_ptr<ResourceInstallDlg> dialog_;
  std::vector<int> selected_;
};

class ResourceWriteMatrixTest : public UiTest {
 protected:
  ResourceWriteMatrixTest() : folder_(fs::temp_directory_path() / ("vesk-upload-" + std::to_string(::getpid()))) {
    EXPECT_TRUE(resources_.Loaded());
    fs::create_directories(folder_);
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"first.bnr", "banner one"}, {"second.bnr", "banner two"}, {"x.ttf", "x"}, {"y.ttf", "y"},
             {"alpha.inf", "DriverName=Acme Alpha\n"}, {"beta.inf", "DriverName=Acme Beta\n"}}) {
      std::ofstream(folder_ / name) << text;
    }
    savedOs_ = TheModuleState().osCode;
    TheModuleState().osCode = kOsWindowsNt4;
    ResourceAnnotation().clear();
  }
  ~ResourceWriteMatrixTest() override {
    TheModuleState().osCode = savedOs_;
    ResourceAnnotation().clear();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  WriteScenario Scenario(std::string name, CvDPResourceListTypeEnum type) {
    const std::string folder = folder_.string();
    WriteScenario s{std::move(name), ResourceWorld, [type, folder] { return std::make_unique<Upload>(type, folder); }};
    // The service keeps its resources in the order they came: a font that failed and was
    // uploaded again after the next one is the same resource.
    s.unordered = [](vesk::World& w) {
      for (vesk::Broker& b : w.brokers) {
        std::sort(b.resource.resources.begin(), b.resource.resources.end(),
                  [](const vesk::Resource& x, const vesk::Resource& y) {
                    return std::tie(x.kind, x.platform, x.file) < std::tie(y.kind, y.platform, y.file);
                  });
      }
    };
    return s;
  }

  ResourceModuleScope resources_;
  fs::path folder_;
  int32_t savedOs_ = 0;
};

TEST_F(ResourceWriteMatrixTest, BannersAndFonts) {
  RunFaultMatrix(Scenario("resource upload: banner pages", kCvDPResListBanners));
  RunFaultMatrix(Scenario("resource upload: fonts", kCvDPResListFonts));
}

// Each driver is uploaded with the annotation the user gives for it.
TEST_F(ResourceWriteMatrixTest, DriversWithAnnotations) {
  ui().WheneverDialog(TGetAnnotationStringDialogPtr::kTemplate, [](owl::UiDriver& a, TDialog& d) {
    a.ReplaceText(a.Get(TGetAnnotationStringDialogPtr::kText, &d), "second tray");
    a.Click(a.Get(IDOK, &d));
  });
  RunFaultMatrix(Scenario("resource upload: drivers", kCvDPResListDrivers));
}

}  // namespace
}  // namespace vesk::test
