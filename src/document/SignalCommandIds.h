#pragma once
// Identifiers and menu texts of the commands of the signal's tools (the
// w-correlations, the eigenvector pairs and the forecast), beside those of the
// analysis in CommandIds.h.

#include <array>

#include "document/CommandIds.h"

namespace vorel {

// "&Algorithm": the w-correlations with their count, the group dragged on
// their page sent to the choice of eigentriples, the forecast.
inline constexpr CommandId kCmdWCorrelations = static_cast<CommandId>(32880);
inline constexpr CommandId kCmdUseAsChosenEigentriples = static_cast<CommandId>(32881);
inline constexpr CommandId kCmdForecast = static_cast<CommandId>(32882);
// "&View": their pages.
inline constexpr CommandId kCmdPageWCorrelation = static_cast<CommandId>(32883);
inline constexpr CommandId kCmdPagePairs = static_cast<CommandId>(32884);
inline constexpr CommandId kCmdPageForecast = static_cast<CommandId>(32885);

inline constexpr std::array<CommandInfo, 6> kSignalCommands{{
    {kCmdWCorrelations, "W-correlations..."},
    {kCmdUseAsChosenEigentriples, "Use as chosen eigentriples"},
    {kCmdForecast, "Forecast..."},
    {kCmdPageWCorrelation, "W-correlation matrix"},
    {kCmdPagePairs, "Eigenvector pairs"},
    {kCmdPageForecast, "Forecast"},
}};

}  // namespace vorel
