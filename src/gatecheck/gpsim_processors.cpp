/*
 * Asks gpsim for its processor list and tells whether a given processor is on such a list.
 * SimulatedProcessors writes a command file, runs gpsim on it and passes the output to
 * ReadProcessorList. UnsimulatedProcessor compares names in one common spelling, lower case with
 * "pic" in front. A query that fails gives an empty list, and an empty list lets every processor
 * pass.
 */
#include "gpsim_processors.h"

#include "run_program.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace gatecalc::cli {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

// "16f84a" for "PIC16F84A", "p16f84a" and "16F84A".
std::string BareName(std::string_view processor)
{
    std::string name = Lower(processor);
    // "pic" has to be tested before "p", which it also starts with: the other way round "pic16f84"
    // would become "ic16f84".
    if (name.starts_with("pic"))
        name.erase(0, 3);
    else if (name.starts_with("p"))
        name.erase(0, 1);
    return name;
}

bool Simulated(const std::string& bare, const std::vector<std::string>& simulated)
{
    return std::find(simulated.begin(), simulated.end(), "pic" + bare) != simulated.end();
}

} // namespace

std::vector<std::string> ReadProcessorList(std::string_view output)
{
    std::vector<std::string> names;
    for (const std::string& line : OutputLines(output)) {
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            std::size_t end = at;
            while (end < line.size() && line[end] != ' ')
                ++end;
            const std::string word = line.substr(at, end - at);
            // Only a lower-case "pic" followed by letters and digits counts: "pic16f84" is kept,
            // "pic" alone and "pic16f84," are not.
            const bool name = word.size() > 3 && word.starts_with("pic")
                && std::all_of(
                    word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
            if (name)
                names.push_back(word);
            at = end;
        }
    }
    return names;
}

std::vector<std::string> SimulatedProcessors(const std::filesystem::path& gpsim, const std::filesystem::path& folder)
{
    // Absolute, since gpsim runs in folder and would look for a relative path from there.
    const std::filesystem::path script = std::filesystem::absolute(folder) / "processors.stc";
    {
        std::ofstream out(script, std::ios::binary);
        out << "processor list\nquit\n";
        // Closed before the test so that a failed flush shows in the stream state, and before
        // gpsim reads the file.
        out.close();
        if (!out)
            return {};
    }
    const ProgramRun run = RunProgram(gpsim, {"-i", "-c", script.string()}, folder);
    if (!run.started || run.exitCode != 0)
        return {};
    return ReadProcessorList(run.output);
}

std::string UnsimulatedProcessor(std::string_view processor, const std::vector<std::string>& simulated)
{
    const std::string bare = BareName(processor);
    if (simulated.empty() || Simulated(bare, simulated))
        return {};
    std::string text = "gpsim does not simulate the " + std::string(processor);
    // For "16f84a" the chip looked up is "pic16f84"; the size test keeps a bare "a" from being cut
    // to nothing.
    if (bare.size() > 1 && bare.back() == 'a' && Simulated(bare.substr(0, bare.size() - 1), simulated))
        return text + "; it simulates the " + bare.substr(0, bare.size() - 1)
            + ", which has the same instruction timing: give --processor " + bare.substr(0, bare.size() - 1);
    return text + " (gpsim's \"processor list\" names those it does); give --processor with one of the same "
                  "instruction timing";
}

} // namespace gatecalc::cli
