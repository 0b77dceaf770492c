/*
 * Finds the processor that assembler source names, in a processor directive or in the p option of
 * a list directive. ProcessorDirective goes through the source line by line, and the first line
 * that yields a name ends the search. The steps in between work on views into the source, and the
 * name found is returned as a copy.
 */
#include "processor_directive.h"
#include "text_case.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace gatecalc::cli {

namespace {

bool IsBlank(char c)
{
    // The carriage return counts as blank, so lines ending in CR LF leave none in the last word.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    while (true) {
        line = Trimmed(line);
        if (line.empty())
            return words;
        const auto end = std::find_if(line.begin(), line.end(), IsBlank);
        const auto length = static_cast<std::size_t>(end - line.begin());
        words.push_back(line.substr(0, length));
        line.remove_prefix(length);
    }
}

// The p=P option of a list directive's operands ("p=16f628a, r=dec").
std::optional<std::string> ListProcessor(std::string_view operands)
{
    while (!operands.empty()) {
        const std::size_t comma = operands.find(',');
        // Without a comma the position is npos and substr takes the rest, so the last option needs
        // no case of its own.
        const std::string_view option = Trimmed(operands.substr(0, comma));
        const std::size_t equals = option.find('=');
        if (equals != std::string_view::npos && EqualIgnoringCase(Trimmed(option.substr(0, equals)), "p")) {
            const std::string_view name = Trimmed(option.substr(equals + 1));
            // An empty "p=" is passed over, and a later p option can still give the name.
            if (!name.empty())
                return std::string(name);
        }
        if (comma == std::string_view::npos)
            break;
        operands.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

std::optional<std::string> LineProcessor(std::string_view line)
{
    // Cut first, so a directive inside a comment is not found.
    line = line.substr(0, line.find(';'));
    const std::vector<std::string_view> words = Words(line);
    // A word in the first column is a label, unless it is the directive itself.
    std::size_t at = 0;
    // Looks at two words at most. In "start processor 16f84" the first column holds a label, so
    // the second word is tried; an indented line is judged by its first word alone.
    while (at < words.size() && at < 2) {
        const std::string_view word = words[at];
        if (EqualIgnoringCase(word, "processor"))
            return at + 1 < words.size() ? std::optional<std::string>(words[at + 1]) : std::nullopt;
        if (EqualIgnoringCase(word, "list")) {
            // The word is a view into line, so the pointer difference is its offset. The operands
            // are taken from the line itself because options may have blanks around '=' and ','.
            const auto operands = static_cast<std::size_t>(word.data() - line.data()) + word.size();
            return ListProcessor(line.substr(operands));
        }
        if (at == 0 && !line.empty() && !IsBlank(line.front()))
            ++at;
        else
            break;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> ProcessorDirective(std::string_view source)
{
    while (!source.empty()) {
        const std::size_t newline = source.find('\n');
        if (auto processor = LineProcessor(source.substr(0, newline)))
            return processor;
        if (newline == std::string_view::npos)
            break;
        source.remove_prefix(newline + 1);
    }
    return std::nullopt;
}

bool IsProcessorName(std::string_view name)
{
    // An empty name is refused, as all_of alone would accept it. The cast is needed because
    // isalnum is undefined for negative char values.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace gatecalc::cli
