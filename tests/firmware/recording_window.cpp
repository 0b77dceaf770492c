/*
 * Stands in for the calculator's window: input texts come from a map, and result texts gather in
 * one array until a repaint copies that array out as a finished pass.
 */
#include "recording_window.h"

namespace gatecalc::firmware {

RecordingWindow::RecordingWindow(int row, const std::string& crystal, const std::string& ifMHz)
    : row_(row)
    , fields_{{InputField::Crystal, crystal}, {InputField::If, ifMHz}, {InputField::Expected, "1000000"},
          {InputField::Observed, "1000000"}, {InputField::ExpectedU, "1000000"}, {InputField::ObservedU, "1000000"},
          {InputField::Predivider, "1"}}
{
}

std::string RecordingWindow::FieldText(InputField field) const
{
    return fields_.at(field);
}

void RecordingWindow::SetResultField(ResultField field, std::string_view text)
{
    resultFields_[static_cast<std::size_t>(field)] = std::string(text);
    resultsChanged_ = true;
}

void RecordingWindow::Repaint()
{
    // The command empties the fields before its first repaint; only repaints
    // after found values were shown mark a pass.
    const bool anyShown = !resultFields_[static_cast<std::size_t>(ResultField::T1)].empty();
    // Two repaints in a row add one entry, because the flag is cleared by the first. A pass that
    // shows the same values again still counts, since SetResultField raises the flag without
    // comparing.
    if (resultsChanged_ && anyShown)
        shownPasses_.push_back(resultFields_);
    resultsChanged_ = false;
}

int ShownNumber(const RecordingWindow::Shown& shown, ResultField field)
{
    return std::stoi(shown.at(static_cast<std::size_t>(field)));
}

} // namespace gatecalc::firmware
