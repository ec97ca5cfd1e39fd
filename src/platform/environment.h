// Reading environment variables through a function, so that tests can hand in their own
// table instead of changing the process environment.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace virl {

// The value of a variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment (getenv).
EnvironmentLookup ProcessEnvironment();

// A fixed table, for tests and tools.
EnvironmentLookup FixedEnvironment(std::map<std::string, std::string> variables);

}  // namespace virl
