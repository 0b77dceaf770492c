#include "cli_options.h"

#include "project.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace gatecalc::cli {

namespace {

struct TextOption {
    std::string_view Name;
    InputField Field;
    std::string_view Default;
};

// The predivider's default depends on the row and is filled in after parsing.
constexpr std::array<TextOption, kInputFieldCount> kTextOptions{{
    {"--xtal", InputField::Crystal, "10"},
    {"--if", InputField::If, "10"},
    {"--expected", InputField::Expected, "1000000"},
    {"--observed", InputField::Observed, "1000000"},
    {"--expected-uhf", InputField::ExpectedU, "1000000"},
    {"--observed-uhf", InputField::ObservedU, "1000000"},
    {"--predivider", InputField::Predivider, ""},
}};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    quoted.append(text).append("'");
    return quoted;
}

} // namespace

int RowFromText(std::string_view text)
{
    if (AllDigits(text)) {
        int index = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        return error == std::errc{} && index < kRowCount ? index : -1;
    }
    for (int index = 0; index < kRowCount; ++index) {
        if (EqualIgnoringCase(text, RowName(index)))
            return index;
    }
    return -1;
}

std::variant<CliOptions, UsageError> ParseCliOptions(const std::vector<std::string_view>& args)
{
    CliOptions options;
    std::optional<CliCommand> standalone;
    std::optional<std::string> predividerText;
    for (const TextOption& option : kTextOptions)
        options.Fields.at(static_cast<std::size_t>(option.Field)) = option.Default;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--"))
            return UsageError{"unexpected argument " + Quoted(arg)};
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string_view::npos;

        if (name == "--help" || name == "--list") {
            if (inlineValue)
                return UsageError{"option " + std::string(name) + " takes no value"};
            standalone = name == "--help" ? CliCommand::Help : CliCommand::List;
            if (args.size() != 1)
                return UsageError{"option " + std::string(name) + " stands alone"};
            continue;
        }

        const auto textOption = std::ranges::find(kTextOptions, name, &TextOption::Name);
        if (name != "--project" && textOption == kTextOptions.end())
            return UsageError{"unknown option " + Quoted(arg)};

        std::string_view value;
        if (inlineValue) {
            value = arg.substr(equals + 1);
        } else {
            // A following option is a missing value (an empty make variable), not a text.
            if (i + 1 == args.size() || args[i + 1].starts_with("--"))
                return UsageError{"option " + std::string(name) + " needs a value"};
            value = args[++i];
        }

        if (name == "--project") {
            options.Row = RowFromText(value);
            if (options.Row < 0)
                return UsageError{"unknown project " + Quoted(value) + " (see --list)"};
        } else if (textOption->Field == InputField::Predivider) {
            predividerText = std::string(value);
        } else {
            options.Fields.at(static_cast<std::size_t>(textOption->Field)) = std::string(value);
        }
    }

    if (standalone) {
        options.Command = *standalone;
        return options;
    }
    options.Fields.at(static_cast<std::size_t>(InputField::Predivider))
        = predividerText ? *predividerText : std::string(PredividerTextFor(options.Row));
    return options;
}

} // namespace gatecalc::cli
