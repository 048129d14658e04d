#include "CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "AdminCommands.h"

namespace vesk::admin {

std::string CommandWord(const std::vector<std::string>& args,
                        std::initializer_list<std::string_view> valueOptions) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue =
        arg == "--world" || arg == "--state" ||
        std::find(valueOptions.begin(), valueOptions.end(), arg) != valueOptions.end();
    if (takesValue) {
      ++i;
    } else if (!arg.starts_with("-")) {
      return arg;
    }
  }
  return {};
}

void ThrowCallFailure(AccessorRef_T accessor, std::string_view what, int32_t status) {
  const char* module = accessor->moduleName != nullptr && accessor->moduleName[0] != '\0'
                           ? accessor->moduleName
                           : "no module";
  char details[128];
  std::snprintf(details, sizeof details, " failed with status %d (error word 0x%X, line %u, %s)",
                status, accessor->errorWord, accessor->line, module);
  throw std::runtime_error(std::string(what) + details);
}

int RunReportingErrors(std::string_view command, std::ostream& err,
                       const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    err << "vesk-admin: " << command << ": " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "vesk-admin: " << command << ": " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace vesk::admin
