#pragma once

#include "calculate.h"
#include "cli_options.h"

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace gatecalc::cli {

// The window as the Calculate command sees it, without a screen: the field
// texts and row come from the options, every plain message is kept and, when
// a message stream is given, written to it as it is shown; the result fields
// are kept for the end.
class CliWindow final : public WindowServices {
public:
    CliWindow(CliOptions options, char decimalSymbol, std::ostream* messageStream);

    std::string FieldText(InputField field) const override;
    int SelectedRow() const override;
    void SetResultField(ResultField field, std::string_view text) override;
    void Repaint() override;
    Cursor CurrentCursor() const override;
    void SetCursor(Cursor cursor) override;
    void ShowMessage(std::string_view text) override;
    char DecimalSymbol() const override;

    // The five result fields as they stand: "T1=41 T2=182 T3=29 T4= Z=1".
    std::string ResultLine() const;
    const std::array<std::string, 5>& Results() const { return results_; }
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    CliOptions options_;
    char decimalSymbol_;
    std::ostream* messageStream_;
    std::vector<std::string> messages_;
    std::array<std::string, 5> results_;
    Cursor cursor_ = Cursor::Normal;
};

} // namespace gatecalc::cli
