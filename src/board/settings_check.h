// Settings that keep the board from serving a caller: a modem that never answers, a time
// allowance of nothing, directories that are not there, a closed board with nobody on file.
// The board still starts with them; the sysop is told once on the waiting screen, and
// `virl --check` prints the same list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_config.h"
#include "platform/dos_services.h"

namespace virl {

// One line per problem: the setting, its value and what it does to the callers. Empty when
// nothing keeps the board from serving.
std::vector<std::string> CheckSettings(const BoardConfig& config, const DosServices& dos);

// `virl --check`: VIRL.CNF read from the current directory as at start-up, then checked.
// A missing or unreadable file is a problem of its own.
std::vector<std::string> CheckConfigFile(const DosServices& dos);

// The auto-answer register (S0) as the modem will hold it after `reset` and then `init`:
// nothing when neither string sets it.
std::optional<int> AutoAnswerRings(std::string_view reset, std::string_view init);

}  // namespace virl
