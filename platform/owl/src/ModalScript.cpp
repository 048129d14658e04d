/*
 * Passes file dialog requests to one process-wide responder that makes the choice; with none set,
 * asking throws TModalHang instead of waiting.
 */
#include "owl/ModalScript.h"

#include <mutex>
#include <utility>

#include "owl/MessageQueue.h"

namespace owl {

namespace {
std::mutex responderMutex;
TFileDialogResponder& Responder() {
  // Allocated once and never freed, so it stays usable while static objects are destroyed.
  static auto* r = new TFileDialogResponder;
  return *r;
}
}  // namespace

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  std::lock_guard<std::mutex> lock(responderMutex);
  // The previous responder is returned so that the caller can put it back.
  return std::exchange(Responder(), std::move(responder));
}

TFileDialogAnswer AskFileDialog(const TFileDialogRequest& request) {
  TFileDialogResponder r;
  {
    // Copied under the lock and called outside it, so a responder may itself set another one
    // without a deadlock.
    std::lock_guard<std::mutex> lock(responderMutex);
    r = Responder();
  }
  if (!r) {
    throw TModalHang(std::string(request.save ? "file-save" : "file-open") + " dialog \"" + request.title +
                     "\" is waiting for a choice and no script answers it");
  }
  return r(request);
}

}  // namespace owl
