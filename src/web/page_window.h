#pragma once

#include "calculate.h"

#include <string>
#include <string_view>

namespace gatecalc::web {

// The page as the Calculate command sees it: every service is answered by the
// page's script (page.js), which reads the fields, shows the counters and the
// message box and sets the wait cursor. Nothing waits for the browser: the
// script records the effects (result fields, cursor, repaints, messages) in
// order and plays them back after the run, awaiting each message's OK.
class PageWindow final : public WindowServices {
public:
    PageWindow();

    std::string FieldText(InputField field) const override;
    int SelectedRow() const override;
    void SetResultField(ResultField field, std::string_view text) override;
    void Repaint() override;
    Cursor CurrentCursor() const override;
    void SetCursor(Cursor cursor) override;
    void ShowMessage(std::string_view text) override;
    char DecimalSymbol() const override;

private:
    char decimalSymbol_; // read once a run, as the window reads the desktop's
};

// The first character of a decimal symbol given as UTF-8, or "." when that
// character is not a single byte.
char DecimalSymbolOf(std::string_view utf8Symbol);

} // namespace gatecalc::web
