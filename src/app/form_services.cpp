/*
 * Carries the Calculate command's reads, results and messages to the window, the cursor and the
 * boxes, converting between QString and the local 8-bit encoding on the way. The decimal symbol is
 * cached at construction and changes only through RefreshDecimalSymbol. Both box calls return
 * early once a close was requested.
 */
#include "form_services.h"

#include "app_cursor.h"
#include "decimal_symbol.h"
#include "failure.h"
#include "message_boxes.h"
#include "tform1.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>

namespace gatecalc {

namespace {

QString FromLocal(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FormServices::FormServices(Tform1& form, MessageBoxes& boxes)
    : form_(form)
    , boxes_(boxes)
    , decimalSymbol_(DecimalSymbolOf(QLocale::system()))
{
}

std::string FormServices::FieldText(InputField field) const
{
    return form_.InputEdit(field).text().toLocal8Bit().toStdString();
}

int FormServices::SelectedRow() const
{
    return form_.SelectedRow();
}

void FormServices::SetResultField(ResultField field, std::string_view text)
{
    form_.ResultEdit(field).setText(FromLocal(text));
}

void FormServices::Repaint()
{
    // Runs pending events of other kinds than paints too, so a click or close request can be
    // handled before this returns.
    QCoreApplication::processEvents();
}

Cursor FormServices::CurrentCursor() const
{
    return CurrentAppCursor();
}

void FormServices::SetCursor(Cursor cursor)
{
    SetAppCursor(cursor);
}

void FormServices::ShowMessage(std::string_view text)
{
    // After a close request the program is ending: the box closes at once.
    if (form_.CloseRequested())
        return;
    // Must be a named object: a temporary would restore the cursor before the box opens.
    const ArrowWhileModal arrow;
    boxes_.ShowPlain(FromLocal(text));
}

void FormServices::ShowFailure(std::string_view failureText)
{
    if (form_.CloseRequested())
        return;
    const ArrowWhileModal arrow;
    boxes_.ShowFailure(FromLocal(FailureMessageText(failureText)));
}

void FormServices::RefreshDecimalSymbol()
{
    decimalSymbol_ = DecimalSymbolOf(QLocale::system());
}

} // namespace gatecalc
