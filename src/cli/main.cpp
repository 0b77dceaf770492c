#include "calculate.h"
#include "cli_options.h"
#include "cli_window.h"
#include "failure.h"
#include "help_text.h"
#include "project.h"

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitRefusedOrNotFound = 1;
constexpr int kExitFailure = 2;
constexpr int kExitUsage = 64; // EX_USAGE

char LocaleDecimalSymbol()
{
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

void PrintProjectList()
{
    for (int index = 0; index < gatecalc::kRowCount; ++index) {
        const std::string_view caption = gatecalc::Row(index).Caption;
        std::printf("%2d  %.*s\n", index, static_cast<int>(caption.size()), caption.data());
    }
}

int Calculate(const gatecalc::cli::CliOptions& options)
{
    gatecalc::cli::CliWindow window(options, LocaleDecimalSymbol(), std::cout);
    int status = kExitFailure;
    try {
        const gatecalc::CalcOutcome outcome = gatecalc::RunCalculate(window);
        status = outcome == gatecalc::CalcOutcome::AllFound ? kExitSuccess : kExitRefusedOrNotFound;
    } catch (const gatecalc::CalcFailure& failure) {
        std::cerr << gatecalc::FailureMessageText(failure.text()) << '\n';
    }
    std::cout << window.ResultLine() << '\n';
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = gatecalc::cli::ParseCliOptions(args);
    if (const auto* error = std::get_if<gatecalc::cli::UsageError>(&parsed)) {
        std::cerr << "gatecalc-cli: " << error->Message << '\n' << gatecalc::cli::UsageText();
        return kExitUsage;
    }
    const auto& options = std::get<gatecalc::cli::CliOptions>(parsed);
    switch (options.Command) {
    case gatecalc::cli::CliCommand::Help:
        std::cout << gatecalc::cli::HelpText();
        return kExitSuccess;
    case gatecalc::cli::CliCommand::List:
        PrintProjectList();
        return kExitSuccess;
    case gatecalc::cli::CliCommand::Calculate:
        break;
    }
    return Calculate(options);
}
