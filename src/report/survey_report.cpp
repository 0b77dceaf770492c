#include "survey_report.h"

#include "failure.h"
#include "pass_json.h"
#include "run_report.h"

#include <algorithm>

namespace gatecalc::report {

namespace {

constexpr const char* kTypedMark = " *";

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text + "  ";
}

// "T1=255 T2=255 T3=255 Z=8", with " T4=255" on the four-loop pass.
std::size_t CountersWidth(PassKind kind)
{
    return kind == PassKind::Lcd ? 31 : 24;
}

std::string CountersText(const PassRecord& pass)
{
    const TimingResult& r = pass.Result;
    if (!r.Found)
        return "-";
    std::string text = "T1=" + std::to_string(r.T1) + " T2=" + std::to_string(r.T2) + " T3=" + std::to_string(r.T3);
    if (pass.Kind == PassKind::Lcd)
        text += " T4=" + std::to_string(r.T4);
    return text + " Z=" + std::to_string(r.Z);
}

// A pass without counters has no gate and so no error.
std::string ErrorColumn(const PassFindings& findings)
{
    const GateError& error = findings.Error;
    return findings.Pass.Result.Found && error.Ppm ? PpmText(error) : std::string("-");
}

// The passes of the first crystal that has all of them name the columns.
std::vector<PassKind> PassKinds(const Survey& survey)
{
    std::vector<PassKind> kinds;
    for (const SurveyCrystal& crystal : survey.Crystals) {
        if (crystal.Passes.size() > kinds.size()) {
            kinds.clear();
            for (const PassFindings& findings : crystal.Passes)
                kinds.push_back(findings.Pass.Kind);
        }
    }
    return kinds;
}

} // namespace

std::string SurveyText(const Survey& survey)
{
    if (survey.Refusal)
        return *survey.Refusal + "\n";
    std::size_t mhzWidth = 3;
    bool anyTyped = false;
    for (const SurveyCrystal& crystal : survey.Crystals) {
        mhzWidth = std::max(mhzWidth, crystal.Text.size() + (crystal.Typed ? 2 : 0));
        anyTyped = anyTyped || crystal.Typed;
    }
    const std::vector<PassKind> kinds = PassKinds(survey);
    constexpr std::size_t kOutcomeWidth = 9; // "not found"

    std::string header = Padded("MHz", mhzWidth);
    for (const PassKind kind : kinds)
        header += Padded(PassTitle(kind), kOutcomeWidth) + Padded("counters", CountersWidth(kind)) + Padded("ppm", 6);
    std::string text = header.substr(0, header.find_last_not_of(' ') + 1) + "\n";

    for (const SurveyCrystal& crystal : survey.Crystals) {
        std::string line = Padded(crystal.Text + (crystal.Typed ? kTypedMark : ""), mhzWidth);
        for (const PassFindings& findings : crystal.Passes) {
            const PassRecord& pass = findings.Pass;
            line += Padded(pass.Result.Found ? "found" : "not found", kOutcomeWidth)
                + Padded(CountersText(pass), CountersWidth(pass.Kind)) + Padded(ErrorColumn(findings), 6);
        }
        if (crystal.Refusal)
            line += *crystal.Refusal;
        else if (crystal.Failure)
            line += FailureMessageText(*crystal.Failure);
        // A message of several lines stays on the crystal's line.
        std::replace(line.begin(), line.end(), '\n', ' ');
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    if (anyTyped)
        text += std::string(kTypedMark).substr(1) + " the typed crystal\n";
    return text;
}

std::string SurveyJson(const Survey& survey)
{
    json crystals = json::array();
    for (const SurveyCrystal& crystal : survey.Crystals) {
        json passes = json::array();
        for (const PassFindings& findings : crystal.Passes)
            passes.push_back(PassJson(findings));
        crystals.push_back({
            {"mhz", crystal.Text},
            {"xtal_mhz", crystal.MHz ? json(*crystal.MHz) : json(nullptr)},
            {"typed", crystal.Typed},
            {"refusal", crystal.Refusal ? json(*crystal.Refusal) : json(nullptr)},
            {"failure", crystal.Failure ? json(FailureMessageText(*crystal.Failure)) : json(nullptr)},
            {"passes", passes},
        });
    }
    const json object{
        {"refusal", survey.Refusal ? json(*survey.Refusal) : json(nullptr)},
        {"crystals", crystals},
    };
    // A typed text is bytes as typed; a byte that is not UTF-8 becomes U+FFFD.
    return object.dump(2, ' ', false, json::error_handler_t::replace);
}

} // namespace gatecalc::report
