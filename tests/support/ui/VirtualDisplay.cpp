/*
 * Starts a private Xvfb, learns its display number through a pipe, and drives that display as an
 * ordinary X client. Input requests are queued and flushed without waiting for the windows to
 * react, while the queries block for the server's reply. A query that gets no reply yields an
 * empty or zero result. Pixels read from a window can be written to a PNG file.
 */
#include "support/ui/VirtualDisplay.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vesk::test {

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  // -noreset: a test that closes its last client and connects again must find the root
  // window's properties as it left them, not a server starting over.
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
  // These pointers aim into the strings of `args`, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child gets the pipe's write end as descriptor 3, the number passed after -displayfd.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  // Our copy of the write end is closed next; while it stayed open, an Xvfb that exits early would
  // not end the read below, which would wait out its timeout.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    // A failed spawn leaves the pid unspecified, and Stop() would signal whatever it held.
    pid_ = -1;
    ::close(fds[0]);
    return;
  }
  // The number arrives as text ended by a newline: "99\n" gives ":99". The five seconds apply to
  // each byte, not to the whole wait.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char ch;
  while (::poll(&p, 1, 5000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  ::close(fds[0]);
  if (number.empty()) {
    Stop();
    return;
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Waiting reaps the child, and the -1 afterwards makes a second Stop(), such as the
  // destructor's, do nothing.
  int status;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

XClient::XClient(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
  // The screen data belongs to the connection, so screen_ is valid only until the disconnect.
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

XClient::~XClient() { xcb_disconnect(c_); }

void XClient::Click(int x, int y) {
  // Button events carry no position of their own; they happen where the pointer is, so the move
  // comes first.
  xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
  xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(c_);
}

void XClient::Key(int x, int y, uint32_t keysym) {
  xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
  // XTest takes keycodes, so the keysym is looked up in the server's keyboard mapping. A symbol on
  // no key moves the pointer but types nothing, and no modifier is held for shifted symbols.
  xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c_);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysym);
  if (codes != nullptr && codes[0] != XCB_NO_SYMBOL) {
    xcb_test_fake_input(c_, XCB_KEY_PRESS, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  std::free(codes);
  xcb_key_symbols_free(syms);
  xcb_flush(c_);
}

void XClient::Close(uint32_t window) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = Atom("WM_PROTOCOLS");
  e.data.data32[0] = Atom("WM_DELETE_WINDOW");
  // With an empty event mask the server delivers the event to the client that created the window,
  // which decides itself whether to close.
  xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(c_);
}

std::vector<uint32_t> XClient::MappedWindows() {
  std::vector<uint32_t> out;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr);
  if (tree == nullptr) return out;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
    // A window destroyed since the tree was read has no attributes reply and is skipped.
    if (a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE) out.push_back(children[i]);
    std::free(a);
  }
  std::free(tree);
  return out;
}

uint32_t XClient::FocusWindow() {
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
  // Focus values 0 (none) and 1 (pointer root) are not windows.
  uint32_t out = r != nullptr && r->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? r->focus : 0;
  std::free(r);
  return out;
}

uint32_t XClient::TransientFor(uint32_t window) {
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
  uint32_t out = 0;
  if (r != nullptr && xcb_get_property_value_length(r) >= 4) std::memcpy(&out, xcb_get_property_value(r), 4);
  std::free(r);
  return out;
}

void XClient::PretendWindowManager() {
  // The check window goes away when this client disconnects, but the root's property stays, so
  // keep the client alive while the pretence is needed.
  xcb_window_t check = xcb_generate_id(c_);
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, check, screen_->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const uint32_t atom = Atom("_NET_SUPPORTING_WM_CHECK");
  for (xcb_window_t on : {screen_->root, check}) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, on, atom, XCB_ATOM_WINDOW, 32, 1, &check);
  }
  // A round trip: the server has done all of it before another client looks.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

std::vector<uint32_t> XClient::Pixels(uint32_t window, int w, int h) {
  if (window == 0) window = screen_->root;
  xcb_get_image_reply_t* r = xcb_get_image_reply(
      c_,
      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                    ~0u),
      nullptr);
  std::vector<uint32_t> out;
  if (r == nullptr) return out;
  // Depth 24 pixels come as 32-bit units with no padding between rows; the unused top byte is
  // masked off below. A rectangle reaching outside the screen is refused by the server and gives
  // the empty result.
  const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
  out.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h));
  for (uint32_t& p : out) p &= 0xffffff;
  std::free(r);
  return out;
}

uint32_t XClient::Atom(const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r != nullptr ? r->atom : 0;
  std::free(r);
  return a;
}

bool SavePixelsAsPng(const std::vector<uint32_t>& pixels, int w, int h, const std::string& path) {
  // The row copies below trust w and h, so a mismatched size would read past the vector.
  if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    // Cairo chooses the stride, which may exceed w * 4, so rows are copied one at a time.
    std::memcpy(data + static_cast<ptrdiff_t>(y) * stride, pixels.data() + static_cast<size_t>(y) * w,
                static_cast<size_t>(w) * 4);
  }
  cairo_surface_mark_dirty(s);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace vesk::test
