// The whole Calculate command behind a fake window, on arbitrary rows and
// field texts, writing into a scratch folder. Every run must end one of three
// ways: one refusal message; a failure of a named kind with its exact text; or
// the searches' outcome, where each found result is the firmware's first
// combination that hits its target, and the window, the messages and the
// include files agree with it.
//
// Input: line 0 is the row index, optionally followed by one separator byte
// and the regional decimal symbol ("3 ,"); lines 1 to 7 are the field texts
// in the order of InputField.

#include "fake_window.h"
#include "include_files.h"
#include "require.h"

#include "calculate.h"
#include "extended.h"
#include "failure.h"
#include "lines.h"
#include "output.h"
#include "predivider.h"
#include "project.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace gatecalc;
using gatecalc::fuzz::Require;

namespace {

// The expected files are compared byte for byte, so the spacing here and the line ends below have
// to match the written files exactly.
constexpr std::string_view kEquGap = "          equ       .";
constexpr std::string_view kNopLine = "          nop\r\n";
// The highest value of each loop counter. Z runs from 0 to kMaxZ.
constexpr std::int64_t kLimit = 255;
constexpr std::int64_t kMaxZ = 8;

// The refusals with a fixed text. The ratio refusal quotes the crystal field, so RatioMessage
// builds it for each input.
const std::vector<std::string> kRefusals = {
    "Xtal frequency cant be empty!",
    "Predivision factor cant be empty!",
    "Predivision factor must be valid number!",
    "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!",
    "Select a project from the list, please.",
};
// The outcome messages are matched as whole strings, with their spelling, line breaks and
// indentation.
constexpr const char* kHfFound
    = "Calculation for HF was completed, include files were created...\n"
      "            Now it will start UHF calculation.";
constexpr const char* kLedFound
    = "Calculation was completed, include files were created...\n"
      "            Now you can start compilation.";
constexpr const char* kLedNotFound
    = "Calculation was completed, but solution as NOT found...\n"
      "            Try different parameters (lower Xtal frequency), please.";
constexpr const char* kUhfFound
    = "Calculation for UHF was completed, include files are created...\n"
      "              You can start the compillation.";
constexpr const char* kUhfNotFound
    = "Calculation for UHF was completed, but solution as NOT found...\n"
      "              Try slower Xtal, please.";
constexpr const char* kLcdNotFound
    = "Calculation was completed, but solution as NOT found...\n"
      "            Try different parameters, please.";

// One combination of loop counters. The LED searches have no fourth loop and leave t4 at 0.
struct Counters {
    std::int64_t t1 = 0, t2 = 0, t3 = 0, t4 = 0, z = 0;
};

// Any bytes decode to some input, so the fuzzer wastes none. For "3 ," the number ends after one
// character, the space is skipped and the comma becomes the decimal symbol.
fuzz::WindowInput Decode(std::string_view data)
{
    fuzz::WindowInput input;
    std::size_t end = data.find('\n');
    const std::string_view header = data.substr(0, end);
    const auto [number, error] = std::from_chars(header.data(), header.data() + header.size(), input.row);
    // A header without a readable number, or with one too large for an int, stands for no selected
    // row.
    if (error != std::errc{})
        input.row = -1;
    const auto used = static_cast<std::size_t>(number - header.data());
    if (header.size() >= used + 2)
        input.decimalSymbol = header[used + 1];
    // When the input has fewer than seven lines, the remaining fields keep their initial values;
    // lines beyond the last field are ignored.
    for (std::string& field : input.fields) {
        if (end == std::string_view::npos)
            break;
        // The position in end is that of a line break still in data, so the removal stays in
        // bounds. After the last line end becomes npos, and substr then takes the whole rest.
        data.remove_prefix(end + 1);
        end = data.find('\n');
        field = data.substr(0, end);
    }
    return input;
}

const std::string& Field(const fuzz::WindowInput& input, InputField field)
{
    return input.fields[static_cast<std::size_t>(field)];
}

// Quotes the crystal as it was typed, not as the number read from it.
std::string RatioMessage(const fuzz::WindowInput& input)
{
    return "Do you really have " + Field(input, InputField::Crystal)
        + " MHz Xtal?\nSomething is wrong... Change your selection, please.";
}

// The LED formula and the firmware's enumeration, written out here rather
// than taken from the core: T1 from T1start down, T2 and T3 from 255 down,
// Z from 0 up. For each T1 and T2 the tail 3*T3 + Z is solved directly.
std::int64_t LedCount(const LedCoefficients& c, std::int64_t t1, std::int64_t t2, std::int64_t t3, std::int64_t z)
{
    // One step of T1 adds 3 * OuterFactor * MiddleFactor, one of T2 adds 3 * OuterFactor, and one
    // of T3 adds 3. Passing 0 for T3 and Z gives the fixed part that FirstLedHit subtracts from
    // the target.
    return c.OuterFactor * (c.MiddleFactor * (c.InnerOffset + 3 * t1) + c.MiddleOffset + 3 * t2) + c.OuterOffset
        + 3 * t3 + z;
}

// The coarse phase: tries T1 = 1, 11, 21 and so on with T2 and T3 at 255, and returns the value
// ten above the first one whose count exceeds the target. Since T1 is raised before the test, the
// result is at least 11, and it stops at 251 even if no count was large enough.
std::int64_t LedT1Start(TargetCount target, const LedCoefficients& c)
{
    std::int64_t t1 = 1;
    for (;;) {
        const std::int64_t largest = LedCount(c, t1, kLimit, kLimit, 0);
        t1 += 10;
        if (t1 > 250 || largest > target)
            return t1;
    }
}

std::optional<Counters> FirstLedHit(TargetCount target, const LedCoefficients& c)
{
    for (std::int64_t t1 = LedT1Start(target, c); t1 >= 1; --t1) {
        for (std::int64_t t2 = kLimit; t2 >= 1; --t2) {
            const std::int64_t tail = target - LedCount(c, t1, t2, 0, 0);
            // T3 from 1 to 255 and Z from 0 to 8 cover the tails 3 to 773; outside that range no
            // T3 and Z can complete this T1 and T2.
            if (tail < 3 || tail > 3 * kLimit + kMaxZ)
                continue;
            // T3 counts down, so the largest one that fits is met first. A tail of 100 gives T3 =
            // 33 and Z = 1; a tail of 770 is capped at T3 = 255 and leaves Z = 5.
            const std::int64_t t3 = std::min(kLimit, tail / 3);
            return Counters{t1, t2, t3, 0, tail - 3 * t3};
        }
    }
    return std::nullopt;
}

// The same for the LCD formula: T1 from T1start down, T2, T3 and T4 from 1
// up, Z from 0 up. 9*T4 + Z takes every value from 9 to 2303 exactly once,
// the smallest T4 first, so for each T1 and T2 the smallest T3 that leaves
// at most 2303 for it is the first hit, if it leaves at least 9.
std::int64_t LcdCount(const Counters& n)
{
    return n.t3 * (n.t2 * (4 + 9 * n.t1) + 4) + 5 + 9 * n.t4 + n.z;
}

// Steps like LedT1Start but has no cap at 251: a target of 141302645 or more would take T1 to 261.
// Such a run has to end in a failure before it completes, so arriving here with one is a finding.
std::int64_t LcdT1Start(TargetCount target)
{
    std::int64_t t1 = 1;
    for (;;) {
        const std::int64_t largest = LcdCount({t1, kLimit, kLimit, kLimit, 0});
        t1 += 10;
        Require(t1 <= kLimit, "a completed LCD run never passes T1 = 255 in its coarse phase");
        if (largest > target)
            return t1;
    }
}

std::optional<Counters> FirstLcdHit(TargetCount target)
{
    constexpr std::int64_t kLeastTail = 9 * 1;
    constexpr std::int64_t kMostTail = 9 * kLimit + kMaxZ;
    // Widened before the subtraction, so a target below 5 leaves a negative rest, which the test
    // of the tail then turns down.
    const std::int64_t rest = std::int64_t{target} - 5;
    for (std::int64_t t1 = LcdT1Start(target); t1 >= 1; --t1) {
        for (std::int64_t t2 = 1; t2 <= kLimit; ++t2) {
            const std::int64_t pass = t2 * (4 + 9 * t1) + 4; // cycles of one T3 pass
            // The division rounds up, giving the smallest T3 whose tail is at most 2303; a rest
            // already that small takes T3 = 1, the lowest value. For target 100000 at T1 = 11 and
            // T2 = 4, a pass is 416 cycles, T3 is 235 and the tail 2235, which gives T4 = 248 and
            // Z = 3. T2 = 1 to 3 would need a T3 above 255.
            const std::int64_t t3 = rest <= kMostTail ? 1 : (rest - kMostTail + pass - 1) / pass;
            const std::int64_t tail = rest - t3 * pass;
            // A larger T3 would only shrink the tail further, so one T3 per T2 is enough to
            // decide.
            if (t3 > kLimit || tail < kLeastTail)
                continue;
            const std::int64_t t4 = tail / 9; // the smallest T4 that leaves Z at most 8
            return Counters{t1, t2, t3, t4, tail - 9 * t4};
        }
    }
    return std::nullopt;
}

// The number of labels decides how many counters are written: three for an LED pass, four for an
// LCD one. More than four would read past the array. Z is left out, as it goes into the nop file.
std::string ConstantsText(const std::vector<std::string>& labels, const Counters& n)
{
    const std::int64_t values[] = {n.t1, n.t2, n.t3, n.t4};
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += labels[i] + std::string(kEquGap) + std::to_string(values[i]) + "\r\n";
    return text;
}

// For Z = 0 the text is empty, but the file must still exist: a missing file does not compare
// equal to an empty string.
std::string NopText(std::int64_t z)
{
    std::string text;
    for (std::int64_t i = 0; i < z; ++i)
        text += kNopLine;
    return text;
}

// Used for completed runs and for the ratio refusal, since both come after the table is written.
void CheckIfTable(double ifMHz, int row)
{
    const std::optional<std::string> table = fuzz::ReadFile("iftable.inc");
    Require(table.has_value(), "a run that passed its input checks writes iftable.inc");
    const std::size_t commentEnd = table->find("\r\n");
    Require(table->rfind("; IF: ", 0) == 0 && commentEnd != std::string::npos, "iftable.inc starts with its comment");

    // The comment's opening takes six characters. An IF of 10.7 reads "10.700000", exactly nine
    // wide; 4.5 gets one leading space, and 100.25 takes ten characters with no padding.
    const std::string number = table->substr(6, commentEnd - 6);
    const std::size_t digits = number.find_first_not_of(' ');
    Require(digits != std::string::npos && number.size() == std::max<std::size_t>(9, number.size() - digits)
            && number.size() - number.find('.') == 7,
        "the IF comment has six decimals, right-aligned in nine characters");
    const double shown = std::strtod(number.c_str() + digits, nullptr);
    // Six decimals may be off by half of the last one, 5e-7. The rest of the allowance covers the
    // rounding of doubles, which grows with the IF.
    Require(std::abs(shown - ifMHz) <= 5.000001e-7 + ifMHz * 1e-15, "the IF comment shows the IF in MHz");

    // The count comes from the core itself, so this checks how its bytes are written, not how it
    // is calculated.
    const std::uint32_t count = IfCountFor(ifMHz, row);
    std::string lines;
    // The highest of the three bytes comes first: a count of 123456h gives 012h, 034h and 056h.
    // Bits above the 24th are dropped.
    for (int shift = 16; shift >= 0; shift -= 8) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0%02Xh", (count >> shift) & 0xFFu);
        lines += "           retlw      " + std::string(byte) + "\r\n";
    }
    Require(table->substr(commentEnd + 2) == lines, "iftable.inc holds the three low bytes of the IF count");
}

// Each kind is tied to its exact text. The cases return, so the last Require is reached only by a
// kind outside the list.
void CheckFailure(const CalcFailure& failure, const fuzz::WindowInput& input)
{
    const std::string& text = failure.text();
    switch (failure.kind()) {
    case FailureKind::Conversion:
        // The predivider is the one field whose text may raise this failure; any other field
        // quoted here is a finding.
        Require(text == "'" + Field(input, InputField::Predivider) + "' is not a valid integer value",
            "the conversion failure names the predivider text");
        return;
    case FailureKind::IntegerOverflow:
        Require(text == "Integer overflow", "integer overflow has its text");
        return;
    case FailureKind::RangeCheck:
        Require(text == "Range check error", "the range check has its text");
        return;
    case FailureKind::InvalidOperation:
        Require(text == "Invalid floating point operation", "the invalid operation has its text");
        return;
    case FailureKind::FloatOverflow:
        Require(text == "Floating point overflow", "floating-point overflow has its text");
        return;
    case FailureKind::InputOutput: {
        const std::string_view prefix = "I/O error ";
        // The numbered form needs at least one digit after the prefix and nothing but digits.
        const bool numbered = text.rfind(prefix, 0) == 0 && text.size() > prefix.size()
            && text.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
        Require(numbered || text == "File not found" || text == "Invalid filename" || text == "Too many open files"
                || text == "File access denied",
            "an input/output failure has one of its texts");
        return;
    }
    }
    Require(false, "a failure is of a named kind");
}

// A refusal must leave no trace but its message. The ratio check is the exception, because it
// follows the writing of iftable.inc, which is then verified as in a completed run.
void CheckRefusal(const fuzz::WindowInput& input, const fuzz::FakeWindow& window)
{
    Require(window.messages.size() == 1, "a refused run shows exactly one message");
    const std::string& message = window.messages.front();
    const bool ratio = message == RatioMessage(input);
    Require(ratio || std::find(kRefusals.begin(), kRefusals.end(), message) != kRefusals.end(),
        "a refusal is one of the input-check messages");
    Require(std::all_of(window.results.begin(), window.results.end(), [](const auto& r) { return r.empty(); }),
        "a refused run leaves the result fields empty");
    for (const char* name : fuzz::kIncludeFiles) {
        if (ratio && name == std::string_view("iftable.inc"))
            continue;
        Require(!fuzz::ReadFile(name), "a refused run writes no include file but iftable.inc before the ratio check");
    }
    if (ratio)
        CheckIfTable(TextToNumber(Field(input, InputField::If)), input.row);
}

// An observed frequency of zero means no correction, which also keeps the division away from zero.
double Ratio(double expected, double observed)
{
    return observed == 0.0 ? 1.0 : StoredQuotient(expected, observed);
}

// The cast comes first so that the whole product is worked out in extended precision and rounded
// once, at the end. 25000 cycles per MHz at 4 MHz with a ratio of 1 gives 100000.
TargetCount Target(std::int32_t cyclesPerMHz, double crystal, double ratio)
{
    return RoundToCount(static_cast<Extended>(cyclesPerMHz) * crystal * ratio);
}

// One search of a completed run, as the files and the window should show it.
struct PassCheck {
    std::optional<Counters> hit;
    std::size_t constantsFile; // index into kConstantsFiles
};

// A null nopFile marks the UHF pass, which has no nop file to check. Absence counts as proof of a
// failed search because the files of the run before were removed first.
void CheckPass(const std::optional<Counters>& hit, std::size_t constantsFile, const std::vector<std::string>& labels,
    const char* nopFile)
{
    const char* name = fuzz::kConstantsFiles[constantsFile];
    if (!hit) {
        Require(!fuzz::ReadFile(name) && (nopFile == nullptr || !fuzz::ReadFile(nopFile)),
            "a search that found nothing writes no constants");
        return;
    }
    Require(fuzz::ReadFile(name) == ConstantsText(labels, *hit),
        "a found result is the first hit in the firmware's order, written with its labels");
    if (nopFile != nullptr)
        Require(fuzz::ReadFile(nopFile) == NopText(hit->z), "a nop file holds Z nop lines");
}

// With nothing found all five fields must be empty; an LED result leaves the T4 field empty.
void CheckShown(const fuzz::FakeWindow& window, const std::optional<Counters>& shown, bool withT4)
{
    std::array<std::string, 5> expected{};
    if (shown) {
        expected = {std::to_string(shown->t1), std::to_string(shown->t2), std::to_string(shown->t3),
            withT4 ? std::to_string(shown->t4) : std::string(), std::to_string(shown->z)};
    }
    Require(window.results == expected, "the result fields show the last found result");
}

// Walks the passes and the recorded displays side by side, moving on in the displays only for a
// pass with a hit. Each earlier pass has shown one message by then, so the message count at a
// display equals the index of its pass.
void CheckDisplays(const fuzz::FakeWindow& window, const std::vector<PassCheck>& passes)
{
    std::size_t shown = 0;
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        if (!passes[pass].hit)
            continue;
        Require(shown < window.displays.size(), "every found result is shown");
        const fuzz::Display& display = window.displays[shown++];
        Require(display.messagesBefore == pass && display.constantsSizes[passes[pass].constantsFile] == 0,
            "found values are shown while their constants file is open and still empty");
    }
    Require(shown == window.displays.size(), "only found results are shown");
    Require(
        window.repaints == 1 + static_cast<int>(shown), "the window repaints after clearing and after each display");
}

// Works the run out again from the field texts: first the ranges, then each pass's target, first
// hit, files and messages, and last what the window shows.
void CheckCompleted(CalcOutcome outcome, const fuzz::WindowInput& input, const fuzz::FakeWindow& window)
{
    const int row = input.row;
    Require(row >= 0 && row < kRowCount, "only a selected row completes a run");
    const double crystal = TextToNumber(Field(input, InputField::Crystal));
    const double vhfRatio
        = Ratio(TextToNumber(Field(input, InputField::Expected)), TextToNumber(Field(input, InputField::Observed)));
    const double uhfRatio
        = Ratio(TextToNumber(Field(input, InputField::ExpectedU)), TextToNumber(Field(input, InputField::ObservedU)));
    Require(crystal >= 0.5 && crystal <= 20.0 && vhfRatio >= 0.5 && vhfRatio <= 2.0,
        "a completed run had its crystal and ratio in range");
    CheckIfTable(TextToNumber(Field(input, InputField::If)), row);

    // A predivider that is not a valid integer raises a failure here, which nothing catches, so a
    // run that completed with one is reported.
    const std::int32_t predivider = StrictTextToInteger(Field(input, InputField::Predivider));
    const TargetCount target = Target(CyclesPerMHzFor(row, predivider), crystal, vhfRatio);
    std::vector<PassCheck> passes;
    std::vector<std::string> messages;

    if (IsLcdRow(row)) {
        const std::optional<Counters> hit = FirstLcdHit(target);
        CheckPass(hit, 2, {"T1", "T2", "T3", "T4"}, "z4lcd.inc");
        // An LCD run shows a message only when it finds nothing, unlike the LED passes, which
        // report both outcomes.
        if (!hit)
            messages.push_back(kLcdNotFound);
        passes.push_back({hit, 2});
        CheckShown(window, hit, true);
    } else {
        const ProjectRow& project = Row(row);
        const bool vhfUhf = IsVhfUhfRow(row);
        const std::optional<Counters> first = FirstLedHit(target, project.Led);
        CheckPass(first, 0,
            vhfUhf ? std::vector<std::string>{"XT1", "XT2", "XT3"} : std::vector<std::string>{"T1", "T2", "T3"},
            "z4led.inc");
        messages.push_back(first ? (vhfUhf ? kHfFound : kLedFound) : kLedNotFound);
        passes.push_back({first, 0});
        // The UHF pass replaces the shown values only if it finds a result; otherwise those of the
        // first pass stay.
        std::optional<Counters> shown = first;
        if (vhfUhf) {
            const UhfCoefficients& uhf = *project.Uhf;
            // The second search runs whatever the first one found, with the same crystal but its
            // own cycles per MHz, ratio and coefficients.
            const std::optional<Counters> second
                = FirstLedHit(Target(uhf.UhfCyclesPerMHz, crystal, uhfRatio), UhfPassCoefficients(uhf));
            CheckPass(second, 1, {"AT1", "AT2", "AT3"}, nullptr);
            messages.push_back(second ? kUhfFound : kUhfNotFound);
            passes.push_back({second, 1});
            if (second)
                shown = second;
        }
        CheckShown(window, shown, false);
    }

    Require(window.messages == messages, "a completed run shows the outcome message of each pass");
    CheckDisplays(window, passes);
    // One pass without a hit is enough for NotFound, even if the other pass wrote its files.
    const bool allFound = std::all_of(passes.begin(), passes.end(), [](const PassCheck& p) { return p.hit; });
    Require(outcome == (allFound ? CalcOutcome::AllFound : CalcOutcome::NotFound),
        "the outcome says whether every search found a solution");
}

} // namespace

// libFuzzer calls this once before the first input, so every run works in the same scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::WindowInput input = Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    // Has to come before the command: the checks take a file's presence or absence as the work of
    // this run.
    fuzz::RemoveIncludeFiles();
    fuzz::FakeWindow window(input);
    // The checks run outside the try: a failure they raise is a finding, not
    // an ending of the command.
    std::optional<CalcOutcome> outcome;
    try {
        outcome = RunCalculate(window);
    } catch (const CalcFailure& failure) {
        // The outcome stays empty after a failure, so neither of the checks below is applied to
        // it.
        CheckFailure(failure, input);
    }
    if (outcome == CalcOutcome::Refused)
        CheckRefusal(input, window);
    else if (outcome)
        CheckCompleted(*outcome, input, window);
    // Holds for all three endings, a thrown failure included.
    Require(window.cursor == Cursor::Normal, "the command restores the cursor it found");
    return 0;
}
