/*
 * Reads and sets the application's cursor through the top entry of Qt's override cursor stack.
 * SetAppCursor pushes an entry only when the stack is empty; otherwise the shape is changed in
 * place, which is also how the modal guard swaps in the arrow.
 */
#include "app_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace gatecalc {

Cursor CurrentAppCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor ? Cursor::Hourglass : Cursor::Normal;
}

void SetAppCursor(Cursor cursor)
{
    const bool overridden = QGuiApplication::overrideCursor() != nullptr;
    if (cursor == Cursor::Hourglass) {
        // Change rather than push, so that one restore always brings the arrow back.
        if (overridden)
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (overridden) {
        QGuiApplication::restoreOverrideCursor();
    }
}

ArrowWhileModal::ArrowWhileModal()
    : overridden_(QGuiApplication::overrideCursor() != nullptr)
{
    if (overridden_) {
        saved_ = QGuiApplication::overrideCursor()->shape();
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    }
}

ArrowWhileModal::~ArrowWhileModal()
{
    // If the override was dropped while the box was open, the saved shape is not put back.
    if (overridden_ && QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::changeOverrideCursor(saved_);
}

} // namespace gatecalc
