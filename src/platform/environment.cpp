/*
 * Builds the two EnvironmentLookup kinds. One calls getenv on every lookup, so later changes to
 * the process environment are seen. The other answers from a map moved into the lambda. Both give
 * nothing for an unset name and an empty string for an empty value.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace virl {

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

EnvironmentLookup FixedEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace virl
