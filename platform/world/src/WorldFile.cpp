#include "world/WorldFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <type_traits>

#include "world/WorldIntegrity.h"
#include "world/WorldSchema.h"

namespace vesk {

namespace {

std::string Describe(const std::string& file, size_t line, size_t column,
                     const std::string& jsonPath, const std::string& message) {
  std::ostringstream out;
  out << file;
  if (line != 0) out << ':' << line << ':' << column;
  out << ": ";
  if (!jsonPath.empty()) out << jsonPath << ": ";
  out << message;
  return out.str();
}

}  // namespace

WorldFileError::WorldFileError(std::string file, size_t line, size_t column,
                               std::string jsonPath, std::string message)
    : std::runtime_error(Describe(file, line, column, jsonPath, message)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      jsonPath_(std::move(jsonPath)),
      message_(std::move(message)) {}

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class T>
concept HasSchema = requires { sizeof(Schema<T>); };  // only specialisations are complete

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <>
struct IsVector<JobConfigurationList> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class T>
struct IsMap<std::map<std::string, T>> : std::true_type {};

// One JSON pointer step: "~" and "/" in keys are escaped as the pointer syntax asks.
std::string Step(const std::string& path, const std::string& key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return path + "/" + escaped;
}

// Reads JSON into world structs, reporting the first shape error with its JSON path.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  template <class T>
  void Read(const Json& j, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) Fail(path, "expected true or false");
      out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      if (!j.is_number_integer()) Fail(path, "expected a whole number");
      // The parser stores every non-negative whole number as unsigned.
      if (!j.is_number_unsigned() || j.get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
        Fail(path, "number out of range 0 to 4294967295");
      }
      out = static_cast<uint32_t>(j.get<uint64_t>());
    } else if constexpr (std::is_same_v<T, int64_t>) {
      if (!j.is_number_integer()) Fail(path, "expected a whole number");
      if (j.is_number_unsigned() &&
          j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        Fail(path, "number out of range");
      }
      out = j.get<int64_t>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) Fail(path, "expected a text");
      out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      if (!j.is_string()) Fail(path, "expected hexadecimal text");
      out = FromHex(j.get_ref<const std::string&>(), path);
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) Fail(path, "expected an array");
      out.clear();
      out.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i) Read(j[i], out[i], path + "/" + std::to_string(i));
    } else if constexpr (IsMap<T>::value) {
      if (!j.is_object()) Fail(path, "expected an object");
      out.clear();
      for (const auto& [key, value] : j.items()) Read(value, out[key], Step(path, key));
    } else {
      static_assert(HasSchema<T>, "a world member type without a field list");
      if (!j.is_object()) Fail(path, "expected an object");
      std::set<std::string> known;
      auto field = [&](const char* key, auto T::*member) {
        known.insert(key);
        if (auto it = j.find(key); it != j.end()) Read(*it, out.*member, Step(path, key));
      };
      Schema<T>::Fields(field);
      for (const auto& [key, value] : j.items()) {
        if (!known.contains(key)) Fail(Step(path, key), "unknown member");
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw WorldFileError(file_, 0, 0, path.empty() ? "/" : path, message);
  }

  std::vector<uint8_t> FromHex(const std::string& text, const std::string& path) {
    auto digit = [&](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      Fail(path, "expected hexadecimal text");
    };
    if (text.size() % 2 != 0) Fail(path, "hexadecimal text of odd length");
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<uint8_t>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    }
    return bytes;
  }

  std::string file_;
};

// Writes world structs as ordered JSON, leaving out members equal to their default.
class Writer {
 public:
  template <class T>
  static OrderedJson Write(const T& value) {
    if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      static const char kDigits[] = "0123456789ABCDEF";
      std::string text;
      text.reserve(value.size() * 2);
      for (uint8_t b : value) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
      }
      return text;
    } else if constexpr (IsVector<T>::value) {
      OrderedJson array = OrderedJson::array();
      for (const auto& item : value) array.push_back(Write(item));
      return array;
    } else if constexpr (IsMap<T>::value) {
      OrderedJson object = OrderedJson::object();
      for (const auto& [key, item] : value) object[key] = Write(item);
      return object;
    } else if constexpr (HasSchema<T>) {
      static const T kDefault{};
      OrderedJson object = OrderedJson::object();
      auto field = [&](const char* key, auto T::*member) {
        if (!(value.*member == kDefault.*member)) object[key] = Write(value.*member);
      };
      Schema<T>::Fields(field);
      return object;
    } else {
      return OrderedJson(value);
    }
  }
};

// Line and column (1-based) of byte offset `offset` of `text`.
std::pair<size_t, size_t> Position(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, offset - lineStart + 1};
}

std::string ErrnoText() { return std::strerror(errno); }

// Where the number `number` first stands outside a JSON text in `text`; the end of the
// text when it is not found.
size_t NumberOffset(std::string_view text, std::string_view number) {
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (!number.empty() && text.substr(i, number.size()) == number &&
               (i == 0 || std::string_view(" \t\r\n:,[").find(text[i - 1]) !=
                              std::string_view::npos)) {
      return i;
    }
  }
  return text.size();
}

// A member name given twice in one object. The parser would keep the last silently and
// drop the first, so such a file is refused with the path of the second.
struct DuplicateMember {
  std::string path;
};

// Follows the document event by event to know the JSON path of each member. A pass of its
// own beside the plain parse: the parser's callback form costs time that grows faster than
// the file.
class DuplicateCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Counted(); }
  bool boolean(bool) override { return Counted(); }
  bool number_integer(number_integer_t) override { return Counted(); }
  bool number_unsigned(number_unsigned_t) override { return Counted(); }
  bool number_float(number_float_t, const string_t&) override { return Counted(); }
  bool string(string_t&) override { return Counted(); }
  bool binary(binary_t&) override { return Counted(); }
  bool start_object(std::size_t) override {
    frames_.push_back({false, 0, {}, {}, {}});
    return true;
  }
  bool key(string_t& name) override {
    Frame& top = frames_.back();
    top.key = name;
    // Objects have a few members: a look along them, and a set only for large ones.
    if (top.keys.size() < kFewMembers) {
      if (std::find(top.keys.begin(), top.keys.end(), name) != top.keys.end()) {
        throw DuplicateMember{Path()};
      }
      top.keys.push_back(name);
      if (top.keys.size() == kFewMembers) top.many.insert(top.keys.begin(), top.keys.end());
    } else if (!top.many.insert(name).second) {
      throw DuplicateMember{Path()};
    }
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return Counted();
  }
  bool start_array(std::size_t) override {
    frames_.push_back({true, 0, {}, {}, {}});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return Counted();
  }
  // Malformed text is the plain parse's to report, with its position.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  static constexpr size_t kFewMembers = 16;

  struct Frame {
    bool array;
    size_t index;
    std::string key;
    std::vector<std::string> keys;  // the first kFewMembers member names
    std::set<std::string> many;     // all of them, once there are that many
  };

  bool Counted() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }

  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) {
      path = f.array ? path + "/" + std::to_string(f.index) : Step(path, f.key);
    }
    return path;
  }

  std::vector<Frame> frames_;
};

}  // namespace

World ParseWorld(std::string_view text, std::string_view sourceName) {
  std::string file(sourceName);
  Json json;
  try {
    // The duplicate check first: a member given twice before a syntax error is reported
    // as such, as a parse that stopped at the duplicate would.
    DuplicateCheck check;
    Json::sax_parse(text.begin(), text.end(), &check);
    json = Json::parse(text.begin(), text.end());
  } catch (const DuplicateMember& duplicate) {
    throw WorldFileError(file, 0, 0, duplicate.path, "member given twice");
  } catch (const Json::parse_error& e) {
    // e.byte is the 1-based offset of the character where parsing stopped.
    auto [line, column] = Position(text, e.byte == 0 ? 0 : e.byte - 1);
    std::string message = e.what();
    // Keep only the parser's own explanation, without its library prefix and position.
    if (auto colon = message.find(": "); colon != std::string::npos) {
      message = message.substr(colon + 2);
    }
    throw WorldFileError(file, line, column, "", message);
  } catch (const Json::out_of_range& e) {
    // A number too large for any number type ("1e400"): the parser names the number but
    // not where it is, so it is looked up outside the texts.
    std::string message = e.what();
    std::string number;
    if (auto open = message.find('\''); open != std::string::npos) {
      number = message.substr(open + 1, message.rfind('\'') - open - 1);
    }
    auto [line, column] = Position(text, NumberOffset(text, number));
    throw WorldFileError(file, line, column, "", "number out of range: " + number);
  }
  World world;
  Reader(file).Read(json, world, "");
  MoveLegacyDrivers(world);
  CheckWorldIntegrity(world, file);
  world.nextId = std::max(world.nextId, world.LargestIdInUse() + 1);
  return world;
}

World LoadWorld(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WorldFileError(path.string(), 0, 0, "", "cannot open: " + ErrnoText());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw WorldFileError(path.string(), 0, 0, "", "cannot read: " + ErrnoText());
  return ParseWorld(text.str(), path.string());
}

std::string WorldToText(const World& world) {
  // Invalid UTF-8 in a text is written as U+FFFD rather than refusing the whole save.
  return Writer::Write(world).dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::filesystem::path SaveTarget(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path target = path;
  // A link is followed to the file it names (also a chain of links), so the link stays
  // and its target is replaced; a dangling link names the file to create.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
    std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
  return target.filename().string() + ".tmp.";
}

void SaveWorld(const World& world, const std::filesystem::path& path) {
  const std::string text = WorldToText(world);
  const std::string name = path.string();
  const std::filesystem::path target = SaveTarget(path);
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) throw WorldFileError(name, 0, 0, "", "cannot create folder: " + ec.message());
  }
  // The new file gets the old one's permissions; a file nobody may write is refused
  // rather than replaced (the rename alone would succeed in a writable folder).
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
    if ((mode & 0222) == 0) {
      throw WorldFileError(name, 0, 0, "", "the file is read-only");
    }
  }
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = target.parent_path() /
                               (TemporaryPrefix(target) + std::to_string(::getpid()) + "." +
                                std::to_string(counter++));

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw WorldFileError(name, 0, 0, "", "cannot create temporary file: " + ErrnoText());
  auto fail = [&](const std::string& what) {
    std::string reason = what + ": " + ErrnoText();
    if (fd >= 0) ::close(fd);
    std::filesystem::remove(temp, ec);
    throw WorldFileError(name, 0, 0, "", reason);
  };
  if (::fchmod(fd, mode) != 0) fail("cannot set the permissions");
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a crash could leave
  // an empty file under the old name.
  if (::fsync(fd) != 0) fail("cannot flush");
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) fail("cannot close");
  if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace");
}

}  // namespace vesk
