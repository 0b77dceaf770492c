#pragma once

#include "calculate.h"

#include <Qt>

namespace gatecalc {

// The application-wide cursor as the Calculate command sees it: the
// hourglass is a Qt::WaitCursor override, the normal cursor no override.
Cursor CurrentAppCursor();
void SetAppCursor(Cursor cursor);

// Shows the normal arrow while a modal box is open and puts back whatever
// override cursor was set before when it closes.
class ArrowWhileModal {
public:
    ArrowWhileModal();
    ~ArrowWhileModal();
    ArrowWhileModal(const ArrowWhileModal&) = delete;
    ArrowWhileModal& operator=(const ArrowWhileModal&) = delete;

private:
    bool overridden_;
    Qt::CursorShape saved_ = Qt::ArrowCursor;
};

} // namespace gatecalc
