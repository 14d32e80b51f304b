#pragma once
// Identifiers and menu texts of the commands of the check of the filling
// (the error of the fill on the user's own data), beside those of the
// analysis in CommandIds.h.

#include <array>

#include "document/CommandIds.h"

namespace vorel {

// "&Algorithm": the check and the use of the fill it found best.
inline constexpr CommandId kCmdCheckFilling = static_cast<CommandId>(32895);
inline constexpr CommandId kCmdUseBestFill = static_cast<CommandId>(32896);
// "&View": its page.
inline constexpr CommandId kCmdPageCheckFilling = static_cast<CommandId>(32897);

inline constexpr std::array<CommandInfo, 3> kCheckFillingCommands{{
    {kCmdCheckFilling, "Check the filling..."},
    {kCmdUseBestFill, "Use the best fill"},
    {kCmdPageCheckFilling, "Check of the filling"},
}};

}  // namespace vorel
