/*
 * Answers a calculation's window services by calling the page's script through the EM_JS
 * functions. Texts from the script arrive as heap copies that TakeText frees; texts to it go out
 * as pointer and length. Fields, row and cursor are asked for at each call, while the decimal
 * symbol is read once, in the constructor.
 */
#include "page_window.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

// The page's script (page.js) hands its services to the module as
// Module.pageServices before each call. Every service returns at once: the
// script records what the run shows and plays it back once the call has
// returned.
EM_JS(char*, page_field_text, (int field), { return allocateUTF8(Module.pageServices.fieldText(field)); });
EM_JS(char*, page_decimal_symbol, (), { return allocateUTF8(Module.pageServices.decimalSymbol()); });
EM_JS(int, page_selected_row, (), { return Module.pageServices.selectedRow(); });
// The length goes along because a string_view need not end in a zero byte.
EM_JS(void, page_set_result_field, (int field, const char* text, int length),
    { Module.pageServices.setResultField(field, UTF8ToString(text, length)); });
EM_JS(int, page_current_cursor, (), { return Module.pageServices.currentCursor(); });
EM_JS(void, page_set_cursor, (int cursor), { Module.pageServices.setCursor(cursor); });
EM_JS(void, page_repaint, (), { Module.pageServices.repaint(); });
EM_JS(void, page_show_message, (const char* text, int length),
    { Module.pageServices.showMessage(UTF8ToString(text, length)); });

namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// Takes ownership of the malloc'ed copy from allocateUTF8, so it is freed even if building the
// string throws; null gives an empty string.
std::string TakeText(char* text)
{
    const std::unique_ptr<char, FreeText> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

int LengthOf(std::string_view text)
{
    return static_cast<int>(text.size());
}

} // namespace

namespace gatecalc::web {

char DecimalSymbolOf(std::string_view utf8Symbol)
{
    // A byte of 0x80 or more belongs to a multibyte character: "," stays ",", but U+066B starts
    // with 0xD9 and gives ".". Without the cast, a signed char would be negative there and pass as
    // a single byte.
    const bool singleByte = !utf8Symbol.empty() && static_cast<unsigned char>(utf8Symbol.front()) < 0x80;
    return singleByte ? utf8Symbol.front() : '.';
}

PageWindow::PageWindow()
    : decimalSymbol_(DecimalSymbolOf(TakeText(page_decimal_symbol())))
{
}

std::string PageWindow::FieldText(InputField field) const
{
    return TakeText(page_field_text(static_cast<int>(field)));
}

int PageWindow::SelectedRow() const
{
    return page_selected_row();
}

void PageWindow::SetResultField(ResultField field, std::string_view text)
{
    page_set_result_field(static_cast<int>(field), text.data(), LengthOf(text));
}

void PageWindow::Repaint()
{
    page_repaint();
}

Cursor PageWindow::CurrentCursor() const
{
    // The script's cursor is a number: 0 is normal, anything else the hourglass.
    return page_current_cursor() != 0 ? Cursor::Hourglass : Cursor::Normal;
}

void PageWindow::SetCursor(Cursor cursor)
{
    page_set_cursor(cursor == Cursor::Hourglass ? 1 : 0);
}

void PageWindow::ShowMessage(std::string_view text)
{
    page_show_message(text.data(), LengthOf(text));
}

char PageWindow::DecimalSymbol() const
{
    return decimalSymbol_;
}

} // namespace gatecalc::web
