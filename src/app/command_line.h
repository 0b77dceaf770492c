#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc {

// What the arguments of `gatecalc [FOLDER]` ask for.
struct StartRequest {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, Refuse };
    Action action = Action::OpenWindow;
    std::optional<std::string> folder; // OpenWindow: where the include files go
    std::string problem; // Refuse: what is wrong with the arguments
};

// Reads the arguments after the program name. "--" ends the options, so a
// folder whose name starts with "-" can still be given.
StartRequest ParseStartArguments(const std::vector<std::string_view>& args);

std::string StartHelpText();
std::string StartVersionText();

} // namespace gatecalc
