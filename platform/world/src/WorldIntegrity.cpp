/*
 * Checks a world for rules that span several objects: names and ids must be unique within their
 * scope, and each non-empty reference tested here must match an existing object.
 * CheckWorldIntegrity walks the lists in turn and hands names, ids and references to a Checker,
 * along with the maps of what has been seen so far. The first broken rule throws a WorldFileError
 * with a path such as /printers/0/name, so a normal return means that every check passed.
 */
#include "world/WorldIntegrity.h"

#include <algorithm>
#include <map>
#include <string>

#include "world/WorldFile.h"

namespace vesk {

namespace {

// Folds only A to Z, so the result does not depend on the locale and the bytes of multi-byte UTF-8
// characters pass through untouched. UniqueName builds its keys with this, which makes "Lobby" and
// "LOBBY" collide.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  });
  return lower;
}

// Counts the bytes that are not of the form 10xxxxxx, which in UTF-8 is one per character: "é" is
// C3 A9, where only C3 counts, giving 1 rather than 2.
size_t CodePoints(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

class Checker {
 public:
  explicit Checker(std::string_view file) : file_(file) {}

  // Line and column are passed as 0, so the path alone tells where the problem lies.
  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    throw WorldFileError(file_, 0, 0, path, message);
  }

  // Records `name` at `path` in the set `kind`; a second one is refused.
  void UniqueName(std::map<std::string, std::string>& seen, std::string_view name,
                  const std::string& path, const char* kind) const {
    if (name.empty()) Fail(path, std::string("a ") + kind + " needs a name");
    if (CodePoints(name) > kWorldMaxNameChars) {
      Fail(path, "name longer than " + std::to_string(kWorldMaxNameChars) + " characters");
    }
    // emplace leaves an existing entry alone, so it->second is still the path of the first holder
    // and the message can name both places.
    auto [it, inserted] = seen.emplace(Lower(name), path);
    if (!inserted) Fail(path, std::string(kind) + " name already used at " + it->second);
  }

  void UniqueId(std::map<uint32_t, std::string>& seen, uint32_t id, const std::string& path,
                const char* kind) const {
    if (id == 0) Fail(path, "id 0 means no id");
    if (id > kWorldMaxId) {
      Fail(path, "id out of range 1 to " + std::to_string(kWorldMaxId));
    }
    auto [it, inserted] = seen.emplace(id, path);
    if (!inserted) Fail(path, std::string(kind) + " id already used at " + it->second);
  }

  // Scans the world's own list rather than the maps of seen names, so a manager may refer to a
  // printer whose own entry has not been checked yet. An empty name counts as no reference and
  // passes.
  template <class Items>
  void Refers(const Items& items, std::string_view name, const std::string& path,
              const char* what) const {
    if (name.empty()) return;
    const bool found = std::any_of(items.begin(), items.end(),
                                   [&](const auto& item) { return NamesEqual(item.name, name); });
    if (!found) Fail(path, std::string("no ") + what + " named " + std::string(name));
  }

 private:
  std::string file_;
};

}  // namespace

void CheckWorldIntegrity(const World& world, std::string_view file) {
  const Checker check(file);
  // These maps live for the whole call, so job and profile ids must be unique across all printers:
  // job 5 on printer 0 and again on printer 1 is refused.
  std::map<uint32_t, std::string> directoryIds, jobIds, profileIds;
  std::map<std::string, std::string> directoryNames, printers, managers, brokers, servers;

  for (size_t i = 0; i < world.directory.size(); ++i) {
    const std::string at = "/directory/" + std::to_string(i);
    check.UniqueId(directoryIds, world.directory[i].id, at + "/id", "directory object");
    check.UniqueName(directoryNames, world.directory[i].name, at + "/name", "directory object");
  }
  for (size_t i = 0; i < world.managers.size(); ++i) {
    const Manager& m = world.managers[i];
    const std::string at = "/managers/" + std::to_string(i);
    check.UniqueName(managers, m.name, at + "/name", "manager");
    check.Refers(world.directory, m.directoryName, at + "/directoryName", "directory object");
    for (size_t a = 0; a < m.agents.size(); ++a) {
      check.Refers(world.printers, m.agents[a], at + "/agents/" + std::to_string(a), "printer");
    }
  }
  for (size_t i = 0; i < world.brokers.size(); ++i) {
    const std::string at = "/brokers/" + std::to_string(i);
    check.UniqueName(brokers, world.brokers[i].name, at + "/name", "broker");
    check.Refers(world.directory, world.brokers[i].directoryName, at + "/directoryName",
                 "directory object");
  }
  for (size_t i = 0; i < world.printers.size(); ++i) {
    const Printer& p = world.printers[i];
    const std::string at = "/printers/" + std::to_string(i);
    check.UniqueName(printers, p.name, at + "/name", "printer");
    check.Refers(world.managers, p.manager, at + "/manager", "manager");
    check.Refers(world.brokers, p.broker, at + "/broker", "broker");
    check.Refers(world.directory, p.directoryName, at + "/directoryName", "directory object");
    for (size_t j = 0; j < p.jobs.size(); ++j) {
      check.UniqueId(jobIds, p.jobs[j].id, at + "/jobs/" + std::to_string(j) + "/id", "job");
    }
    for (size_t n = 0; n < p.profiles.size(); ++n) {
      check.UniqueId(profileIds, p.profiles[n].id,
                     at + "/profiles/" + std::to_string(n) + "/id", "profile");
    }
  }
  for (size_t i = 0; i < world.fileServers.size(); ++i) {
    const FileServer& server = world.fileServers[i];
    const std::string at = "/fileServers/" + std::to_string(i);
    check.UniqueName(servers, server.name, at + "/name", "file server");
    check.Refers(world.directory, server.directoryName, at + "/directoryName",
                 "directory object");
    // Made anew for each server, so two servers may both have a volume SYS, but one server may not
    // have both SYS and sys.
    std::map<std::string, std::string> volumes;
    for (size_t v = 0; v < server.volumes.size(); ++v) {
      const std::string vat = at + "/volumes/" + std::to_string(v);
      check.UniqueName(volumes, server.volumes[v].name, vat + "/name", "volume");
      check.Refers(world.directory, server.volumes[v].directoryName, vat + "/directoryName",
                   "directory object");
    }
  }
}

}  // namespace vesk
