// What the viewer tests share: a world in code, an accessor, the resource module, a parent
// window that records what the viewer tells it, and viewers made on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "admin/NClub.h"
#include "controls/NIconView.h"
#include "module/ModuleState.h"
#include "owl/MessageQueue.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "runtime/NotificationDispatcher.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"
#include "viewer/NViewer.h"
#include "viewer/ViewerText.h"

namespace vesk::test {

// World keys of the attribute table's entries and of the service's own attributes.
inline std::string Entry(int index) { return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(index); }
inline std::string Own(int a, int b, int c) {
  return "1.3.6.1.4.1.32473.1.2." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
}
inline std::string IsoJob(int a, int b) {
  return "1.0.10175.1.0.0.6." + std::to_string(a) + "." + std::to_string(b);
}

// An IP address record as the registry keeps it: bytes 2 to 5 are the IPv4 bytes.
inline std::vector<uint8_t> IpBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return {0, 0, a, b, c, d};
}
inline std::vector<uint8_t> IpxBytes(uint8_t last) {
  return {0xC0, 0xA8, 0, 1, 0, 0, 0, 0, 0, last, 0x04, 0x51};
}

// Adds the last printer to the last broker's registry as an advertised agent.
inline void Advertise(WorldBuilder& b, const std::string& name, uint32_t kind, std::vector<uint8_t> address) {
  b.RegistryServer(name, 2);
  vesk::RegistryServer& server = b.Raw().brokers.back().registry.servers.back();
  server.addressKind = kind;
  server.address = std::move(address);
}

class ViewerTest : public UiTest {
 protected:
  explicit ViewerTest(vesk::World world)
      : scoped_(std::move(world)),
        owner_({kNVMsgSelChange, kNVMsgContextMenu, kNVMsgDoubleClick, kNVMsgFilesDropped,
                kNVMsgAddMenu, kNVMsgPrinterMenuGone},
               900, 500) {
    EXPECT_TRUE(resources_.Loaded());
    previousTransports_ = TheModuleState().transportFlags;
    TheModuleState().transportFlags = kTransportIpx | kTransportIp;
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    EXPECT_TRUE(owner_.Create());
  }
  ~ViewerTest() override {
    for (auto it = viewers_.rbegin(); it != viewers_.rend(); ++it) delete *it;
    viewers_.clear();
    owner_.Destroy();
    for (CvDPRef_T& ref : printers_) CvDPPrtReleaseRef(accessor_, &ref);
    CvDPDestroyAccessor(&accessor_);
    TheModuleState().transportFlags = previousTransports_;
    TheFaults().Clear();
  }

  // A viewer of `kind` on the parent, its window made; `printer` for job viewers.
  NViewer& Make(NVItemType kind, CvDPRef_T printer = nullptr, unsigned long flags = kNViewerSingleSel) {
    auto* viewer = new NViewer(accessor_, &owner_, 100 + static_cast<int>(viewers_.size()), 0, 0,
                               880, 480, flags, kind, printer, nullptr);
    viewer->Create();
    viewers_.push_back(viewer);
    return *viewer;
  }
  // Destroys a viewer made by Make before the test ends.
  void Destroy(NViewer& viewer) {
    viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), &viewer), viewers_.end());
    viewer.Destroy();
    delete &viewer;
  }
  // A printer reference by service or directory name, released at the end.
  CvDPRef_T PrinterRef(const std::u16string& name) {
    std::u16string copy = name;
    CvDPFullName full{0, copy.data(), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref), 0);
    printers_.push_back(ref);
    return ref;
  }

  // An installed printer's reference by its registered name, released at the end.
  CvDPRef_T InstalledRef(const char* name) {
    std::u16string n(name, name + std::char_traits<char>::length(name));
    CvDPText text{static_cast<uint32_t>((n.size() + 1) * 2), n.data()};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnRegName(accessor_, &text, &ref), 0);
    printers_.push_back(ref);
    return ref;
  }
  // Pumps the viewers' queue, the notification thread given time to deliver, until `done`
  // holds; false when it does not within `limit`.
  template <typename Done>
  bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(1)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      TheNotificationDispatcher().Drain();
      owl::PumpWaitingMessages();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The table's cell text and the labels of every row.
  static std::string Cell(NViewer& v, int row, int column) { return v.GetTable()->GetCellText(row, column); }
  static std::vector<std::string> Column(NViewer& v, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < v.GetTable()->GetRowCount(); ++r) out.push_back(Cell(v, r, column));
    return out;
  }
  vesk::World& World() { return scoped_.World(); }

  ScopedWorld scoped_;
  ResourceModuleScope resources_;
  OwnerRecorder owner_;
  AccessorRef_T accessor_ = nullptr;
  std::vector<NViewer*> viewers_;
  std::vector<CvDPRef_T> printers_;
  uint32_t previousTransports_ = 0;
};

}  // namespace vesk::test
