/*
 * Holds the command-line help as constant text and joins it into two strings: the synopsis with
 * the full description for --help, and the synopsis with a one-line pointer for usage errors. Both
 * start from kSynopsis, so a change to its option list reaches the two texts alike. Nothing here
 * is derived from the option parser, the project table or the exit codes, so the wording has to be
 * edited by hand whenever the behaviour it describes changes.
 */
#include "help_text.h"

#include <string_view>

namespace gatecalc::cli {

namespace {

// The compiler joins adjacent literals into one string, so each needs its own \n; without it two
// lines would run together. The continuation lines start with 20 blanks, the width of "Usage:
// gatecalc-cli ", to line up under the first option. The final \n lets either ending begin on a
// new line.
constexpr std::string_view kSynopsis
    = "Usage: gatecalc-cli [-C DIR] [--project ROW] [--xtal TEXT] [--if TEXT] [--expected TEXT]\n"
      "                    [--observed TEXT] [--expected-uhf TEXT] [--observed-uhf TEXT]\n"
      "                    [--predivider TEXT] [--]\n"
      "       gatecalc-cli --list\n"
      "       gatecalc-cli --help\n"
      "       gatecalc-cli --version\n";

// The leading line feed leaves a blank line after the synopsis. The %2d and %s in the --list entry
// come out as written only while the text is printed as a string, not used as a printf format. In
// the Makefile, \t gives the real tab that make expects before a recipe line; blanks would break
// the example when copied. FORCE names no file, so the settings recipe runs each time, and cmp
// leaves an unchanged file and its time alone. The sample line "T1=41 T2=182 T3=29 T4= Z=1" has
// the form built by CliWindow::ResultLine, so the two must change together.
constexpr std::string_view kHelpBody
    = "\n"
      "Runs the Calculate command of the Gatecalc window without a window: checks the\n"
      "inputs, searches the delay-loop counters T1, T2, T3 (T4 for LCD projects) and Z\n"
      "of the chosen project, and writes the include files into the current directory\n"
      "(or into DIR with -C).\n"
      "\n"
      "Options:\n"
      "  -C, --directory DIR  Write the include files into DIR instead of the current\n"
      "                       directory, as make -C and git -C do. A DIR that cannot\n"
      "                       be used is a failure (exit status 2) naming DIR and the\n"
      "                       reason; nothing is written then.\n"
      "  --project ROW        The project: an index 0 to 11, or a project's name as\n"
      "                       --list shows it (the caption up to the colon, without\n"
      "                       trailing blanks), in any letter case: \"All LED\",\n"
      "                       \"lcd:n\". Default: 0 (All LED).\n"
      "  --xtal TEXT          Crystal frequency in MHz, 0.5 to 20. Default: \"10\".\n"
      "  --if TEXT            Intermediate frequency in MHz. Default: \"10\".\n"
      "  --expected TEXT      VHF calibration: the reading the counter should show.\n"
      "                       Default: \"1000000\".\n"
      "  --observed TEXT      VHF calibration: the reading the counter shows.\n"
      "                       Default: \"1000000\".\n"
      "  --expected-uhf TEXT  UHF calibration: the reading the counter should show.\n"
      "                       Default: \"1000000\".\n"
      "  --observed-uhf TEXT  UHF calibration: the reading the counter shows.\n"
      "                       Default: \"1000000\".\n"
      "  --predivider TEXT    Predivider ratio, a whole number; used by LED:N and\n"
      "                       LCD:N, checked for every project. Default: the text\n"
      "                       the window shows for the project: \"256\", \"64\",\n"
      "                       \"128\" for projects 1, 2, 3 and \"1\" for the others.\n"
      "  --list               Print the twelve projects, one per line: the index\n"
      "                       right-aligned in two columns, two blanks, the caption\n"
      "                       (printf format \"%2d  %s\"). Writes no file.\n"
      "  -h, --help           Print this text. Writes no file.\n"
      "  -V, --version        Print the program name and version. Writes no file.\n"
      "\n"
      "  --list, --help and --version stand alone; -- ends the options (nothing may\n"
      "  follow it). Every TEXT is read exactly as the window reads the field of the\n"
      "  same name, and may be empty (--xtal= or --xtal \"\"); the crystal and the\n"
      "  predivider must not be. An option given twice keeps its last value.\n"
      "  --option=TEXT works as well as --option TEXT, and -CDIR as well as -C DIR;\n"
      "  a TEXT that begins with \"--\" must use the first form, because an option\n"
      "  directly after another one counts as a missing value.\n"
      "\n"
      "  The decimal symbol allowed in the predivider check is the one of the locale in\n"
      "  force for numbers (LC_ALL, LC_NUMERIC, LANG); \".\" when none is set.\n"
      "  Crystal, IF and calibration readings always use \".\".\n"
      "\n"
      "Files, created or overwritten in the current directory or DIR (CR LF line ends):\n"
      "  iftable.inc              the IF table; written once the inputs pass their\n"
      "                           checks, also when no solution is found\n"
      "  t1234led.inc z4led.inc   counters and nop lines of projects 0 to 9\n"
      "                           (XT labels for projects 1 to 3)\n"
      "  t123uled.inc             UHF counters (AT labels) of projects 1 to 3\n"
      "  t1234lcd.inc z4lcd.inc   counters and nop lines of projects 10 and 11\n"
      "  A counters file is written only when its search found a solution. Files\n"
      "  completed before a failure stay as written.\n"
      "\n"
      "Output:\n"
      "  Standard output gets the text of each message the window would show, in\n"
      "  order, each followed by a line feed (a message's own line feed is kept).\n"
      "  The last line is always the five result fields as the window would end up\n"
      "  showing them, also after a refusal or a failure; a field left empty stays\n"
      "  empty:\n"
      "    T1=41 T2=182 T3=29 T4= Z=1\n"
      "  A found LCD solution shows no message, only this line (with T4).\n"
      "  Standard error gets the failure text, as the window's failure box shows it,\n"
      "  followed by a line feed, e.g. \"'1.5' is not a valid integer value.\", or the\n"
      "  usage text after a usage error. Nothing else is written to either.\n"
      "\n"
      "Exit status:\n"
      "  0   every search the calculation ran found a solution; all include files\n"
      "      of the project were written\n"
      "  1   an input was refused (e.g. \"Xtal frequency cant be empty!\") or a search\n"
      "      found no solution; the message is on standard output\n"
      "  2   the calculation failed (a predivider that is not a whole number, an\n"
      "      overflow, a file that cannot be written); the text is on standard error\n"
      "  64  usage error: an unknown option, a missing value, an unknown project;\n"
      "      nothing is calculated and no file is written\n"
      "\n"
      "Example: a Makefile that regenerates the include files when the crystal, the IF\n"
      "or the project changes. gatecalc.settings changes only when the settings do;\n"
      "the stamp is touched only when gatecalc-cli succeeds, so a failed run is\n"
      "repeated next time. (Recipe lines begin with a tab.)\n"
      "\n"
      "  PROJECT  = All LED\n"
      "  XTAL     = 4\n"
      "  IF       = 10.7\n"
      "  SETTINGS = $(PROJECT)|$(XTAL)|$(IF)\n"
      "  INCLUDES = iftable.inc t1234led.inc z4led.inc\n"
      "\n"
      "  counter.hex: counter.asm $(INCLUDES)\n"
      "  \tgpasm -o $@ counter.asm\n"
      "\n"
      "  $(INCLUDES): gatecalc.stamp ;\n"
      "\n"
      "  gatecalc.stamp: gatecalc.settings\n"
      "  \tgatecalc-cli --project '$(PROJECT)' --xtal '$(XTAL)' --if '$(IF)'\n"
      "  \ttouch $@\n"
      "\n"
      "  gatecalc.settings: FORCE\n"
      "  \t@echo '$(SETTINGS)' | cmp -s - $@ || echo '$(SETTINGS)' > $@\n"
      "\n"
      "  FORCE:\n"
      "\n"
      "Run \"make XTAL=8\" to regenerate the files for an 8 MHz crystal.\n";

// Has no leading line feed, unlike kHelpBody, so it stands directly under the last synopsis line.
constexpr std::string_view kUsageHint = "Try 'gatecalc-cli --help' for more information.\n";

} // namespace

// Both parts are made into std::string first, because + is not relied on to join two string_views.
// The result already ends in a line feed, so a caller that adds another prints an empty line at
// the end.
std::string HelpText()
{
    return std::string(kSynopsis) + std::string(kHelpBody);
}

// Gives six synopsis lines and the hint. It takes no argument and so cannot say which option was
// wrong; that text is in UsageError::Message, and a caller that wants both has to print both.
std::string UsageText()
{
    return std::string(kSynopsis) + std::string(kUsageHint);
}

} // namespace gatecalc::cli
