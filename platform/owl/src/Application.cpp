/*
 * One process-wide flag held in an atomic, so threads can swap or read it.
 */
#include "owl/Application.h"

#include <atomic>

namespace owl {

namespace {
std::atomic<bool> ctl3d{false};
}  // namespace

bool EnableCtl3dAutosubclass(bool enable) { return ctl3d.exchange(enable); }

bool Ctl3dAutosubclassEnabled() { return ctl3d.load(); }

}  // namespace owl
