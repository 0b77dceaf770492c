#include "calculate.h"
#include "cli_options.h"
#include "cli_window.h"
#include "failure.h"
#include "folder_lock.h"
#include "gate_measure.h"
#include "gate_verify.h"
#include "help_text.h"
#include "hex_file.h"
#include "measure_report.h"
#include "output_folder.h"
#include "project.h"
#include "run_record.h"
#include "run_report.h"
#include "stop_on_signal.h"
#include "survey.h"
#include "survey_report.h"

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitRefusedOrNotFound = 1;
constexpr int kExitFailure = 2;
// --verify: a gate does not last its target, or a listing holds other counters
// than the run found; --measure: no formula fits.
constexpr int kExitGateOff = 3;
constexpr std::uint32_t kMeasureSeed = 1; // of --measure's random counters
constexpr int kExitUsage = 64; // EX_USAGE

// Switches LC_NUMERIC for the whole process to the user's locale, so C number formatting follows
// that locale from here on. The first byte of the decimal point is returned, such as ',' in a
// German locale, and '.' when the locale gives none.
char LocaleDecimalSymbol()
{
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

void PrintProjectList(std::ostream& out)
{
    for (int index = 0; index < gatecalc::kRowCount; ++index) {
        const std::string_view caption = gatecalc::Row(index).Caption;
        // The blank brings one-digit rows to two columns, so that 9 and 10 line up.
        out << (index < 10 ? " " : "") << index << "  " << caption << '\n';
    }
}

// Refused input and a search without a solution share status 1. A failure leaves the switch and
// gets 2.
int ExitStatus(gatecalc::report::RunOutcome outcome)
{
    switch (outcome) {
    case gatecalc::report::RunOutcome::Found:
        return kExitSuccess;
    case gatecalc::report::RunOutcome::Refused:
    case gatecalc::report::RunOutcome::NotFound:
        return kExitRefusedOrNotFound;
    case gatecalc::report::RunOutcome::Failure:
        break;
    }
    return kExitFailure;
}

// --verify after a calculation that found every counter: the gates measured
// in the firmware assembled with the files just written (in the current
// folder), or the gates of the listing as counted before the run, against
// the passes' targets. A failed check is reported here.
gatecalc::cli::VerifyResult VerifyGates(const gatecalc::cli::VerifyOptions& verify,
    const std::optional<gatecalc::cli::ListingCheckResult>& listing, const gatecalc::report::RunRecord& record)
{
    gatecalc::cli::VerifyResult result;
    if (listing) {
        result = gatecalc::cli::VerifyListing(verify, *listing, record.Passes());
    } else {
        std::vector<std::uint64_t> targets;
        for (const gatecalc::PassRecord& pass : record.Passes())
            targets.push_back(pass.Target);
        result = gatecalc::cli::VerifyGates(verify, targets, std::filesystem::current_path());
    }
    if (!result.Failure.empty())
        std::cerr << "gatecalc-cli: " << result.Failure << '\n';
    return result;
}

int Calculate(const gatecalc::cli::CliOptions& options, std::ostream& out)
{
    // FIRMWARE is read from the folder the program was started in, also with -C.
    std::optional<gatecalc::cli::VerifyOptions> verify = options.Verify;
    std::optional<gatecalc::cli::ListingCheckResult> listing; // --verify FIRMWARE.lst
    if (verify) {
        if (verify->Gates.empty()) {
            std::cerr << "gatecalc-cli: --verify needs at least one --gate FROM:TO\n";
            return kExitFailure;
        }
        std::error_code ignored;
        verify->Firmware = std::filesystem::absolute(verify->Firmware, ignored);
        if (gatecalc::cli::IsListingFile(verify->Firmware)) {
            // The listing's program is known before the run: a listing that
            // cannot be checked ends it before any file is written.
            listing = gatecalc::cli::CountListingGates(*verify, options.Row);
            if (!listing->failure.empty()) {
                std::cerr << "gatecalc-cli: " << listing->failure << '\n';
                return kExitFailure;
            }
        } else if (verify->Hex) {
            // FILE, like FIRMWARE, is named from the folder the program was started in.
            verify->Hex = std::filesystem::absolute(*verify->Hex, ignored);
            const std::string problem = gatecalc::cli::HexFileProblem(*verify->Hex);
            if (!problem.empty()) {
                std::cerr << "gatecalc-cli: " << problem << '\n';
                return kExitFailure;
            }
        }
        const std::string unfit = listing ? std::string() : gatecalc::cli::PrecheckVerify(*verify);
        if (!unfit.empty()) {
            std::cerr << "gatecalc-cli: " << unfit << '\n';
            return kExitFailure;
        }
    }
    if (options.Directory) {
        const std::string problem = gatecalc::EnterOutputFolder(*options.Directory);
        if (!problem.empty()) {
            std::cerr << "gatecalc-cli: " << problem << '\n';
            return kExitFailure;
        }
    }
    // With --json the messages go into the report instead of the text output.
    gatecalc::cli::CliWindow window(options, LocaleDecimalSymbol(), options.Json ? nullptr : &out);
    gatecalc::report::RunRecord record;
    // --verify assembles the files after the run: the lock is kept until then,
    // so that no other run into the folder replaces them in between.
    const gatecalc::FolderLock verifyLock(verify.has_value());
    const gatecalc::CalcExtras extras{options.Formula ? &*options.Formula : nullptr, &record, verify.has_value()};
    gatecalc::report::RunReport report{window, extras.Formula, record, window.Messages(), window.Results(),
        verify.has_value(), gatecalc::report::RunOutcome::Failure, std::nullopt};
    try {
        switch (gatecalc::RunCalculate(window, extras)) {
        case gatecalc::CalcOutcome::AllFound:
            report.Outcome = gatecalc::report::RunOutcome::Found;
            break;
        case gatecalc::CalcOutcome::Refused:
            report.Outcome = gatecalc::report::RunOutcome::Refused;
            break;
        case gatecalc::CalcOutcome::NotFound:
            report.Outcome = gatecalc::report::RunOutcome::NotFound;
            break;
        }
    } catch (const gatecalc::CalcFailure& failure) {
        report.FailureText = gatecalc::FailureMessageText(failure.text());
        std::cerr << *report.FailureText << '\n';
    }
    std::optional<gatecalc::cli::VerifyResult> verified;
    if (verify && report.Outcome == gatecalc::report::RunOutcome::Found) {
        verified = VerifyGates(*verify, listing, record);
        report.MeasuredCycles = verified->Measured;
    }
    if (options.Json) {
        out << gatecalc::report::JsonReport(report) << '\n';
    } else {
        out << window.ResultLine() << '\n';
        if (options.Explain)
            out << gatecalc::report::ExplainText(record.Passes());
        if (verified) {
            for (const std::string& line : verified->Lines)
                out << line << '\n';
            if (verified->Counters)
                out << verified->Counters->line << '\n';
        }
    }
    // The JSON report has no place for the listing's counters: the reason of
    // an exit status 3 with every gate exact goes to standard error.
    const bool countersDiffer = verified && verified->Counters && !verified->Counters->same;
    if (options.Json && countersDiffer)
        std::cerr << "gatecalc-cli: " << verified->Counters->line << '\n';
    if (verified && !verified->Failure.empty())
        return kExitFailure;
    if (verified && (!verified->AllExact || countersDiffer))
        return kExitGateOff;
    if (verified && verify->Hex) {
        // Written under the run's lock, after every gate proved exact.
        const std::string problem = gatecalc::cli::WriteHexFile(*verify->Hex, verified->Hex);
        if (!problem.empty()) {
            std::cerr << "gatecalc-cli: " << problem << '\n';
            return kExitFailure;
        }
    }
    return ExitStatus(report.Outcome);
}

// --measure: the gates' formulas worked out in trials, against the
// --project's formulas or the --formula; no calculation, no file.
int MeasureFirmware(const gatecalc::cli::CliOptions& options, std::ostream& out)
{
    const gatecalc::cli::MeasureOptions& measure = *options.Measure;
    if (measure.Gates.empty()) {
        std::cerr << "gatecalc-cli: --measure needs at least one --gate FROM:TO\n";
        return kExitFailure;
    }
    gatecalc::cli::MeasureReport report;
    report.Row = options.Row;
    report.Seed = kMeasureSeed;
    report.ReferenceIsProject = !options.Formula;
    for (std::size_t pass = 0; pass < measure.Gates.size(); ++pass) {
        report.References.push_back(options.Formula ? gatecalc::cli::MeasureReference(*options.Formula)
                                                    : gatecalc::ProjectLoopFormula(options.Row, pass == 1));
    }
    gatecalc::cli::MeasureRequest request;
    std::error_code ignored;
    request.Firmware = {std::filesystem::absolute(measure.Firmware, ignored), {}, measure.Processor, {}};
    request.Gates = measure.Gates;
    request.Row = options.Row;
    request.References = report.References;
    request.Seed = kMeasureSeed;
    request.Simulation = measure.Simulation;
    report.Result = gatecalc::cli::MeasureFormulas(request);
    const bool measured = report.Result.Status == gatecalc::cli::MeasureStatus::Measured;
    if (!measured)
        std::cerr << "gatecalc-cli: " << report.Result.Failure << '\n';
    if (options.Json)
        out << gatecalc::cli::MeasureJson(report) << '\n';
    else
        out << gatecalc::cli::MeasureText(report);
    switch (report.Result.Status) {
    case gatecalc::cli::MeasureStatus::Measured:
        return kExitSuccess;
    case gatecalc::cli::MeasureStatus::NotOfForm:
        return kExitGateOff;
    case gatecalc::cli::MeasureStatus::CheckFailed:
        break;
    }
    return kExitFailure;
}

// --survey: every standard crystal and the typed one, run without files.
int SurveyCrystals(const gatecalc::cli::CliOptions& options, std::ostream& out)
{
    // No stream is passed, as with --json in Calculate, so the window's messages stay out of the
    // survey's output.
    const gatecalc::cli::CliWindow window(options, LocaleDecimalSymbol(), nullptr);
    const gatecalc::Survey survey = gatecalc::RunSurvey(window, options.Formula ? &*options.Formula : nullptr);
    // The JSON text gets its line end here, while the plain text goes out as it comes.
    out << (options.Json ? gatecalc::report::SurveyJson(survey) + "\n" : gatecalc::report::SurveyText(survey));
    // The status depends on the refusal alone and not on what single crystals found.
    return survey.Refusal ? kExitRefusedOrNotFound : kExitSuccess;
}

// The parser returns either a usage error or the options. A usage error leaves out empty, writes
// to standard error and gives 64.
int Run(const std::vector<std::string_view>& args, std::ostream& out)
{
    const auto parsed = gatecalc::cli::ParseCliOptions(args);
    if (const auto* error = std::get_if<gatecalc::cli::UsageError>(&parsed)) {
        std::cerr << "gatecalc-cli: " << error->Message << '\n' << gatecalc::cli::UsageText();
        return kExitUsage;
    }
    const auto& options = std::get<gatecalc::cli::CliOptions>(parsed);
    switch (options.Command) {
    case gatecalc::cli::CliCommand::Help:
        out << gatecalc::cli::HelpText();
        return kExitSuccess;
    case gatecalc::cli::CliCommand::Version:
        out << "gatecalc-cli " << GATECALC_VERSION << '\n';
        return kExitSuccess;
    case gatecalc::cli::CliCommand::List:
        PrintProjectList(out);
        return kExitSuccess;
    case gatecalc::cli::CliCommand::Calculate:
        break;
    }
    // Measure and survey are options of the Calculate command, so they are told apart after the
    // switch. Measure wins if both are set.
    if (options.Measure)
        return MeasureFirmware(options, out);
    return options.Survey ? SurveyCrystals(options, out) : Calculate(options, out);
}

// Standard output is written in one piece at the end and every step is
// checked: a full disk or a closed pipe is a failure, not a lost report.
int WriteStandardOutput(const std::string& text, int status)
{
    // Cleared first, so that an old error is not reported as the reason when the failing call sets
    // none.
    errno = 0;
    // fwrite may do no more than fill the stdio buffer, so a full disk can first show in the
    // flush. An empty text passes, as 0 bytes of 0 are written.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (written)
        return status;
    // Saved before the stream output below can change it. The failure status then replaces the
    // command's own, even a 0.
    const int error = errno;
    std::cerr << "gatecalc-cli: cannot write to standard output"
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    return kExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    // SIGINT, SIGTERM and SIGHUP end the gpasm and gpsim runs and remove the
    // scratch folders before the process dies of the signal.
    const gatecalc::cli::StopOnSignal stopOnSignal;
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::ostringstream out;
    const int status = Run(args, out);
    return WriteStandardOutput(out.str(), status);
}
