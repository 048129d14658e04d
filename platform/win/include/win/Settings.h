// The settings file behind the profile sections, the registry and the machine settings
// (operating-system version, IPX availability). One store for the whole process.
//
// File format (INI): "[section]" lines, "key=value" lines, ";" or "#" comment lines.
// Section and key names compare without regard to case, as profile names do. Registry keys
// are sections named "registry:ROOT\key\subkey" (e.g.
// "registry:HKEY_LOCAL_MACHINE\Software/Vesk\Qox/TruncatePrinterNames"); "@" names the
// key's default value.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::win {

class Settings {
 public:
  // The process-wide store. On first use it loads the default file (see LoadDefault).
  static Settings& The();

  // Replaces every value with those of the file at `path`. On a malformed or unreadable file
  // nothing changes, false is returned and `error` (when given) says which file and line.
  bool Load(const std::string& path, std::string* error = nullptr);

  // Replaces every value with those of `text` (same format); `origin` names it in errors.
  bool LoadText(std::string_view text, std::string_view origin, std::string* error = nullptr);

  // Loads the file named by the environment variable VESK_SETTINGS, else settings.ini in the
  // folder named by VESK_SHARE_DIR, else the project's share/settings.ini. A missing default
  // file leaves the store empty (every lookup then gives its default).
  bool LoadDefault(std::string* error = nullptr);

  // The value, or nothing when the section or key is absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // The keys of one section in file order; empty for an absent section.
  std::vector<std::string> Keys(std::string_view section) const;
  bool HasSection(std::string_view section) const;
  // The section names in file order.
  std::vector<std::string> Sections() const;

  // Changes one value in memory only (tests and hosts override single settings this way).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void Erase(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);
  void Clear();

  // The file last loaded, empty when values came from text or nothing was loaded.
  std::string Path() const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  Settings() = default;
  void EnsureLoaded() const;
  const Section* FindSection(std::string_view name) const;
  Section& SectionFor(std::string_view name);

  mutable std::recursive_mutex lock_;
  mutable bool loaded_ = false;
  std::vector<Section> sections_;
  std::string path_;
};

}  // namespace vesk::win
