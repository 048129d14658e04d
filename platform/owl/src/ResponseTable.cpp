#include "owl/ResponseTable.h"

namespace owl {

const TResponseEntry* TResponseTable::Find(UINT msg, int id, int code) const {
  for (const TResponseEntry& e : entries_) {
    if (e.Msg != msg) continue;
    if (msg != WM_COMMAND) return &e;
    // Notification codes travel as 16 bits, so negative codes compare by their low word.
    if (e.Id == id && (e.Code == kAnyCode || static_cast<WORD>(e.Code) == static_cast<WORD>(code))) {
      return &e;
    }
  }
  for (TBaseFn base : bases_) {
    if (const TResponseEntry* e = base().Find(msg, id, code)) return e;
  }
  return nullptr;
}

}  // namespace owl
