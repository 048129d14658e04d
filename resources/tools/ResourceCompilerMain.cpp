// vesk-rc SCRIPT -o OUTPUT.cpp [--name MODULE] [--depfile FILE]
// Compiles a resource script into the C++ tables of a resource module.
#include <fstream>
#include <iostream>
#include <string>

#include "ResourceScript.h"

namespace {

int Usage() {
  std::cerr << "usage: vesk-rc SCRIPT -o OUTPUT.cpp [--name MODULE] [--depfile FILE]\n";
  return 2;
}

// Writes `text` to `path` only when it differs, so an unchanged script rebuilds nothing.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream existing(path, std::ios::binary);
    if (existing) {
      std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
      if (old == text) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, depfile, name = "resources";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "-o")
      output = value();
    else if (arg == "--name")
      name = value();
    else if (arg == "--depfile")
      depfile = value();
    else if (!arg.empty() && arg[0] != '-' && input.empty())
      input = arg;
    else
      return Usage();
  }
  if (input.empty() || output.empty()) return Usage();
  vesk::rc::Script script;
  std::string error;
  if (!vesk::rc::ParseFile(input, script, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!WriteIfChanged(output, vesk::rc::EmitModuleSource(script, name))) {
    std::cerr << output << ": cannot be written\n";
    return 1;
  }
  if (!depfile.empty() && !WriteIfChanged(depfile, vesk::rc::DependencyLine(script, output))) {
    std::cerr << depfile << ": cannot be written\n";
    return 1;
  }
  return 0;
}
