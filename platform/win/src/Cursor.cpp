/*
 * Keeps one process-wide current cursor and a history of the handles passed to SetCursor. State()
 * creates the record and sets its starting cursor, then each accessor takes the lock for its own
 * work. Loading a cursor touches none of this state.
 */
#include "win/Cursor.h"

#include <mutex>


namespace {

struct CursorState {
  std::mutex lock;
  HCURSOR current = nullptr;  // set to the arrow on first use
  bool started = false;
  std::vector<HCURSOR> history;
};

// The system cursors' handles are their numbers, like their resource names.
HCURSOR SystemCursor(uintptr_t number) { return reinterpret_cast<HCURSOR>(number); }

CursorState& State() {
  static CursorState* state = new CursorState;
  // Released on return, before the caller locks the same mutex. The mutex is not recursive, so
  // State() must not be called with it held.
  std::lock_guard guard(state->lock);
  // A flag rather than a null test, because SetCursor may store null and that must not turn back
  // into the arrow.
  if (!state->started) {
    state->current = SystemCursor(32512);
    state->started = true;
  }
  return *state;
}

bool IsSystemCursor(uintptr_t number) {
  switch (number) {
    case 32512: case 32513: case 32514: case 32515: case 32646: case 32648: case 32649:
      return true;
    default:
      return false;
  }
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  if (instance != nullptr || name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  auto number = reinterpret_cast<uintptr_t>(name);
  // The number itself becomes the handle: 32513 is in the list and comes back as handle 32513,
  // while 32647 is not and gives null.
  return IsSystemCursor(number) ? SystemCursor(number) : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) { return LoadCursor(instance, name); }

HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& state = State();
  std::lock_guard guard(state.lock);
  HCURSOR previous = state.current;
  state.current = cursor;
  state.history.push_back(cursor);
  return previous;
}

HCURSOR GetCursor() {
  CursorState& state = State();
  std::lock_guard guard(state.lock);
  return state.current;
}

std::vector<HCURSOR> CursorHistory() {
  CursorState& state = State();
  std::lock_guard guard(state.lock);
  return state.history;
}

void ClearCursorHistory() {
  CursorState& state = State();
  std::lock_guard guard(state.lock);
  state.history.clear();
}

void ResetCursorState() {
  CursorState& state = State();
  std::lock_guard guard(state.lock);
  // Goes back to the arrow without leaving an entry in the history.
  state.current = SystemCursor(32512);
  state.history.clear();
}
