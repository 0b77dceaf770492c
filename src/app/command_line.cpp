/*
 * Turns the program's arguments into a StartRequest and supplies the help and version texts. The
 * arguments are read in one pass, and the first help, version or unacceptable one returns at once,
 * so whatever follows it is not looked at. Nothing is printed or opened here; the caller acts on
 * the returned action.
 */
#include "command_line.h"

namespace gatecalc {

namespace {

StartRequest Refuse(std::string problem)
{
    StartRequest request;
    request.action = StartRequest::Action::Refuse;
    request.problem = std::move(problem);
    return request;
}

} // namespace

StartRequest ParseStartArguments(const std::vector<std::string_view>& args)
{
    StartRequest request;
    bool optionsEnded = false;
    for (const std::string_view arg : args) {
        if (!optionsEnded && arg == "--") {
            // Just the first "--" is consumed: "-- --" gives the folder "--".
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            return {StartRequest::Action::PrintHelp, std::nullopt, {}};
        } else if (!optionsEnded && (arg == "--version" || arg == "-V")) {
            return {StartRequest::Action::PrintVersion, std::nullopt, {}};
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            // A lone "-" is too short to land here and counts as a folder, as does an empty
            // argument.
            return Refuse("unknown option '" + std::string(arg) + "'");
        } else if (request.folder) {
            return Refuse("more than one FOLDER: '" + *request.folder + "' and '" + std::string(arg) + "'");
        } else {
            request.folder = std::string(arg);
        }
    }
    return request;
}

std::string StartHelpText()
{
    return "Usage: gatecalc [FOLDER]\n"
           "Opens the Gatecalc window. Calculate writes the include files (iftable.inc,\n"
           "t1234led.inc, z4led.inc, t123uled.inc, t1234lcd.inc, z4lcd.inc) into FOLDER,\n"
           "or into the current directory when no FOLDER is given.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n"
           "  --             end of options: the next argument is the FOLDER\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed, or the help or version was shown\n"
           "  2  FOLDER cannot be used, or the arguments are wrong; no window opens\n";
}

std::string StartVersionText()
{
    // GATECALC_VERSION must expand to a string literal, as the pieces are joined at compile time.
    return "gatecalc " GATECALC_VERSION "\n";
}

} // namespace gatecalc
