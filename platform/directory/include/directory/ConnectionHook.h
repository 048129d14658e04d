// How the connection client learns that CvDSAuthenticateConn authenticated one of its
// connections, and as whom. That client lies above the directory, so it hands the
// directory a function to call; without one, authentication only checks its arguments.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::directory {

// `user` is the logged-in user's stored directory name (typed, e.g. "CN=Admin.O=Acme").
using ConnectionAuthenticatedHook = void (*)(uint32_t connectionHandle, const std::string& user);

// Replaces the hook; null removes it. Safe from any thread.
void SetConnectionAuthenticatedHook(ConnectionAuthenticatedHook hook);

}  // namespace vesk::directory
