#pragma once

#include "calculate.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace gatecalc::firmware {

// A window for the Calculate command that holds the input texts and keeps
// the result fields as they were at each repaint that followed new values:
// one entry per pass that found a solution, in the order the passes ran.
class RecordingWindow : public WindowServices {
public:
    using Shown = std::array<std::string, 5>; // T1, T2, T3, T4, Z

    RecordingWindow(int row, const std::string& crystal, const std::string& ifMHz);

    void SetField(InputField field, const std::string& text) { fields_[field] = text; }
    const std::vector<Shown>& ShownPasses() const { return shownPasses_; }
    const std::vector<std::string>& Messages() const { return messages_; }

    std::string FieldText(InputField field) const override;
    int SelectedRow() const override { return row_; }
    void SetResultField(ResultField field, std::string_view text) override;
    void Repaint() override;
    Cursor CurrentCursor() const override { return cursor_; }
    void SetCursor(Cursor cursor) override { cursor_ = cursor; }
    void ShowMessage(std::string_view text) override { messages_.emplace_back(text); }
    char DecimalSymbol() const override { return '.'; }

private:
    int row_;
    std::map<InputField, std::string> fields_;
    Shown resultFields_;
    bool resultsChanged_ = false;
    std::vector<Shown> shownPasses_;
    std::vector<std::string> messages_;
    Cursor cursor_ = Cursor::Normal;
};

// The number a result field showed.
int ShownNumber(const RecordingWindow::Shown& shown, ResultField field);

} // namespace gatecalc::firmware
