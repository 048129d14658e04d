// Test helpers for the owner-drawn controls: an owner window that records the private
// messages its controls send, and the resource module installed as start-up would.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module/ModuleState.h"
#include "owl/Module.h"
#include "owl/Window.h"

namespace vesk::test {

struct Sent {
  UINT msg;
  WPARAM word;
  LPARAM value;
};

// A visible top-level window that records every message listed in `watched` and answers
// each with `answer` (the answer of the drop queries).
class OwnerRecorder : public TWindow {
 public:
  explicit OwnerRecorder(std::set<UINT> watched, int w = 400, int h = 300)
      : TWindow(nullptr, "owner"), watched_(std::move(watched)) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = w;
    Attr.H = h;
  }
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
    if (watched_.count(msg) != 0) {
      sent.push_back({msg, p1, p2});
      return answer;
    }
    return TWindow::WindowProc(msg, p1, p2);
  }
  std::vector<Sent> Of(UINT msg) const {
    std::vector<Sent> out;
    for (const Sent& s : sent) {
      if (s.msg == msg) out.push_back(s);
    }
    return out;
  }
  std::vector<Sent> sent;
  LRESULT answer = 0;

 private:
  std::set<UINT> watched_;
};

// Opens the built resource module and makes it the module-wide one for the test's length.
class ResourceModuleScope {
 public:
  ResourceModuleScope()
      : module_(std::make_unique<TModule>(VESK_TEST_NLS_ROOT "/english/DPRWIN32.DLL")),
        previous_(TheModuleState().resourceModule) {
    TheModuleState().resourceModule = module_.get();
  }
  ~ResourceModuleScope() { TheModuleState().resourceModule = previous_; }
  bool Loaded() const { return module_->IsLoaded(); }

 private:
  std::unique_ptr<TModule> module_;
  TModule* previous_;
};

}  // namespace vesk::test
