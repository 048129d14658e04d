/*
 * Keeps dropped file lists behind HDROP handles, and separately the set of windows that accept
 * drops. CreateFileDrop stores a list with its point, the query calls read it, and DragFinish
 * removes it; until then it counts as open. One lock guards both parts, but creating a drop does
 * not consult the accepting windows.
 */
#include "win/FileDrop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

struct Drop {
  std::vector<std::string> files;
  POINT point{};
};

struct DropState {
  std::mutex lock;
  std::map<uintptr_t, Drop> drops;
  // Being a set, it holds a window once, so one refusal undoes repeated acceptances.
  std::set<HWND> accepting;
  uintptr_t next = 0xD000;
};

DropState& State() {
  static DropState* state = new DropState;
  return *state;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  if (accept)
    state.accepting.insert(window);
  else
    state.accepting.erase(window);
}

bool AcceptsDroppedFiles(HWND window) {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  return state.accepting.count(window) == 1;
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  auto found = state.drops.find(reinterpret_cast<uintptr_t>(drop));
  if (found == state.drops.end()) return 0;
  const std::vector<std::string>& files = found->second.files;
  // This index asks for the number of files instead of a name.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  const std::string& name = files[index];
  // The length leaves out the terminator: "a.txt" gives 5 and needs a buffer of 6.
  if (buffer == nullptr) return static_cast<UINT>(name.size());
  // Must precede the subtraction below, where size 0 would wrap round and lift the limit on the
  // copy.
  if (size == 0) return 0;
  // A short buffer cuts the name: with size 4, "a.txt" is stored as "a.t" and 3 is returned.
  size_t count = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), count);
  buffer[count] = '\0';
  return static_cast<UINT>(count);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  return DragQueryFileA(drop, index, buffer, size);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  auto found = state.drops.find(reinterpret_cast<uintptr_t>(drop));
  if (found == state.drops.end() || point == nullptr) return FALSE;
  *point = found->second.point;
  return TRUE;
}

void DragFinish(HDROP drop) {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  // Finishing an unknown or already finished drop does nothing.
  state.drops.erase(reinterpret_cast<uintptr_t>(drop));
}

HDROP CreateFileDrop(const std::vector<std::string>& files, POINT point) {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  uintptr_t handle = ++state.next;
  state.drops[handle] = {files, point};
  return reinterpret_cast<HDROP>(handle);
}

int OpenFileDropCount() {
  DropState& state = State();
  std::lock_guard guard(state.lock);
  return static_cast<int>(state.drops.size());
}
