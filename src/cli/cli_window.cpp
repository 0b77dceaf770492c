/*
 * Answers the calculation's field reads from the parsed options and keeps whatever it writes back,
 * so a run needs no screen. The message stream is borrowed, not owned: it must outlive the object,
 * and null means that messages are only kept.
 */
#include "cli_window.h"

#include <ostream>
#include <utility>

namespace gatecalc::cli {

CliWindow::CliWindow(CliOptions options, char decimalSymbol, std::ostream* messageStream)
    : options_(std::move(options))
    , decimalSymbol_(decimalSymbol)
    , messageStream_(messageStream)
{
}

std::string CliWindow::FieldText(InputField field) const
{
    return options_.FieldText(field);
}

int CliWindow::SelectedRow() const
{
    return options_.Row;
}

void CliWindow::SetResultField(ResultField field, std::string_view text)
{
    results_.at(static_cast<std::size_t>(field)) = std::string(text);
}

void CliWindow::Repaint() { }

Cursor CliWindow::CurrentCursor() const
{
    return cursor_;
}

void CliWindow::SetCursor(Cursor cursor)
{
    cursor_ = cursor;
}

void CliWindow::ShowMessage(std::string_view text)
{
    messages_.emplace_back(text);
    if (messageStream_ != nullptr)
        *messageStream_ << text << '\n';
}

char CliWindow::DecimalSymbol() const
{
    return decimalSymbol_;
}

std::string CliWindow::ResultLine() const
{
    // The labels carry the blanks between the fields, so an empty T4 still gives "T4= Z=1". Their
    // order must match the ResultField values that index results_.
    constexpr std::array<const char*, 5> kLabels{"T1=", " T2=", " T3=", " T4=", " Z="};
    std::string line;
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        line += kLabels.at(i) + results_.at(i);
    return line;
}

} // namespace gatecalc::cli
