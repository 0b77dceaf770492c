#include "message_boxes.h"

#include <QMessageBox>

namespace gatecalc {

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // No parent: Qt then centres the box on the screen instead of the window.
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

void QtMessageBoxes::ShowPlain(const QString& text)
{
    ShowBox(QMessageBox::NoIcon, title_, text);
}

void QtMessageBoxes::ShowFailure(const QString& text)
{
    ShowBox(QMessageBox::Critical, title_, text);
}

} // namespace gatecalc
