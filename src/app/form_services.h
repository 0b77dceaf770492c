#pragma once

#include "calculate.h"

#include <string>
#include <string_view>

namespace gatecalc {

class MessageBoxes;
class Tform1;

// The window's side of the Calculate command: field texts in the local 8-bit
// encoding, result fields, repaints, the application cursor and the boxes.
class FormServices : public WindowServices {
public:
    FormServices(Tform1& form, MessageBoxes& boxes);

    std::string FieldText(InputField field) const override;
    int SelectedRow() const override;
    void SetResultField(ResultField field, std::string_view text) override;
    void Repaint() override;
    Cursor CurrentCursor() const override;
    void SetCursor(Cursor cursor) override;
    void ShowMessage(std::string_view text) override;
    char DecimalSymbol() const override { return decimalSymbol_; }

    // The failure box for a CalcFailure that ended a handler.
    void ShowFailure(std::string_view failureText);
    // Reads the system's decimal symbol again after a regional settings change.
    void RefreshDecimalSymbol();

private:
    Tform1& form_;
    MessageBoxes& boxes_;
    char decimalSymbol_;
};

} // namespace gatecalc
