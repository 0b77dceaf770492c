#include "app_title.h"
#include "message_boxes.h"
#include "tform1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gatecalc {
namespace {

// What a real box showed, read while it was open, and how it went away.
struct SeenBox {
    bool found = false;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton*>::size_type buttons = 0;
    bool okButton = false;
    QPoint offCentre;
    bool closedByKey = false;
    QString shownText; // what the text label shows, break points included
    bool textFits = false; // every line of the label fits inside it
    bool wraps = false; // some line was wrapped
    bool onScreen = false; // the box with its frame lies inside the work area
    std::string where; // the box as read, for a failure's message
};

// Lays the label's text out as the label does and tells whether every line
// fits the label's width, all of them its height, and whether any wrapped.
void CheckTextFits(const QLabel& label, SeenBox& seen)
{
    const QRect room = label.contentsRect();
    qreal height = 0;
    bool fits = true;
    int lines = 0;
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            fits = fits && line.naturalTextWidth() <= room.width() + 0.5;
            height += line.height();
            ++lines;
        }
        layout.endLayout();
    }
    seen.textFits = fits && height <= room.height() + 1;
    seen.wraps = lines > label.text().count(QLatin1Char('\n')) + 1;
}

// Opens a box through `show` and, once it is on screen, reads it and presses
// `key`. The watch runs at every pass of the event loop, so the command's own
// repaints before the box opens do not count.
SeenBox ShowAndPress(const std::function<void()>& show, Qt::Key key)
{
    SeenBox seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&seen, &watch, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        watch.stop();
        seen.found = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.buttons = box->buttons().size();
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        // Under a window manager Qt learns the frame, and the position that
        // goes with it, some events after the box was mapped: it is read once
        // Qt's view has settled (boxes_centred_outside.sh measures the box as
        // the X server has it). Offscreen there is no frame.
        const QWindow* handle = box->windowHandle();
        const QRect area = box->screen()->availableGeometry();
        bool settled = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            settled = QTest::qWaitFor([handle, area] {
                const QPoint off = handle->frameGeometry().center() - area.center();
                return !handle->frameMargins().isNull() && std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
            });
        }
        const QRect outer = handle->frameGeometry();
        seen.offCentre = outer.center() - box->screen()->availableGeometry().center();
        seen.onScreen = box->screen()->availableGeometry().contains(outer);
        const QMargins frame = handle->frameMargins();
        seen.where = QStringLiteral("frame %1,%2 %3x%4 (margins %5 %6 %7 %8) in %9x%10%11")
                         .arg(outer.x())
                         .arg(outer.y())
                         .arg(outer.width())
                         .arg(outer.height())
                         .arg(frame.left())
                         .arg(frame.top())
                         .arg(frame.right())
                         .arg(frame.bottom())
                         .arg(area.width())
                         .arg(area.height())
                         .arg(settled ? QString() : QStringLiteral(", read before it settled centred"))
                         .toStdString();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.shownText = label->text();
            CheckTextFits(*label, seen);
        }
        QTest::keyClick(box, key);
        seen.closedByKey = QTest::qWaitFor([box] { return !box->isVisible(); });
        if (!seen.closedByKey)
            box->done(0); // never leave the test blocked
    });
    watch.start();
    show();
    return seen;
}

void ExpectCentred(const SeenBox& seen)
{
    EXPECT_LE(std::abs(seen.offCentre.x()), 1) << seen.where;
    EXPECT_LE(std::abs(seen.offCentre.y()), 1) << seen.where;
}

TEST(MessageBox, PlainBoxShowsTheTextAsTypedWithoutIcon)
{
    QtMessageBoxes boxes(QStringLiteral("gatecalc"));
    const QString text = QStringLiteral("Do you really have <b>4</b> MHz Xtal?\nSomething is wrong...");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const SeenBox seen = ShowAndPress([&] { boxes.ShowPlain(text); }, key);
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.title, "gatecalc");
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons, 1);
        EXPECT_TRUE(seen.okButton);
        EXPECT_TRUE(seen.closedByKey) << "key " << key;
        ExpectCentred(seen);
    }
}

TEST(MessageBox, FailureFromTheWindowShowsTheStopBox)
{
    QTemporaryDir workDir;
    ASSERT_TRUE(workDir.isValid());
    const QString previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));

    QtMessageBoxes boxes(ApplicationTitle(QCoreApplication::applicationFilePath()));
    Tform1 form(boxes);
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("edtXtal"))->setText(QStringLiteral("4"));
    form.findChild<QLineEdit*>(QStringLiteral("lbledtDivide"))->setText(QStringLiteral("<i>1.5</i>"));
    auto* calculate = form.findChild<QPushButton*>(QStringLiteral("btnCalculate"));
    // "<i>1.5</i>" fails the check, so the message is plain; "1.5" fails the conversion.
    const SeenBox refused = ShowAndPress([&] { QTest::mouseClick(calculate, Qt::LeftButton); }, Qt::Key_Return);
    EXPECT_EQ(refused.text, "Predivision factor must be valid number!");
    EXPECT_EQ(refused.icon, QMessageBox::NoIcon);

    form.findChild<QLineEdit*>(QStringLiteral("lbledtDivide"))->setText(QStringLiteral("1.5"));
    const SeenBox seen = ShowAndPress([&] { QTest::mouseClick(calculate, Qt::LeftButton); }, Qt::Key_Escape);
    QDir::setCurrent(previousDir);

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "'1.5' is not a valid integer value.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.title, ApplicationTitle(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(seen.title.isEmpty());
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_TRUE(seen.closedByKey);
    EXPECT_TRUE(form.isVisible());
}

// Where a line fits on the screen it stays one line, at any scale factor:
// Qt alone wraps the completion message at half the screen's width.
TEST(MessageBox, LinesThatFitTheScreenAreNotWrapped)
{
    QtMessageBoxes boxes(QStringLiteral("Gatecalc"));
    const QString text = QStringLiteral(
        "Calculation was completed, include files were created...\n"
        "            Now you can start compilation.");
    const SeenBox seen = ShowAndPress([&] { boxes.ShowPlain(text); }, Qt::Key_Return);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.shownText, text);
    EXPECT_TRUE(seen.textFits);
    EXPECT_FALSE(seen.wraps);
    EXPECT_TRUE(seen.onScreen) << seen.where;
}

// A predivider of 600 digits makes a failure text with one word far wider
// than the screen: it is wrapped inside the word and shown whole.
TEST(MessageBox, FailureTextWiderThanTheScreenIsShownWholeAndWrapped)
{
    QTemporaryDir workDir;
    ASSERT_TRUE(workDir.isValid());
    const QString previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));

    QtMessageBoxes boxes(QStringLiteral("Gatecalc"));
    Tform1 form(boxes);
    form.show();
    const QString digits(600, QLatin1Char('7'));
    form.findChild<QLineEdit*>(QStringLiteral("lbledtDivide"))->setText(digits);
    auto* calculate = form.findChild<QPushButton*>(QStringLiteral("btnCalculate"));
    const SeenBox seen = ShowAndPress([&] { QTest::mouseClick(calculate, Qt::LeftButton); }, Qt::Key_Return);
    QDir::setCurrent(previousDir);

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    const QString expected = QLatin1Char('\'') + digits + QStringLiteral("' is not a valid integer value.");
    QString shown = seen.shownText;
    EXPECT_EQ(shown.remove(QChar(0x200B)), expected);
    EXPECT_TRUE(seen.wraps);
    EXPECT_TRUE(seen.textFits);
    EXPECT_TRUE(seen.onScreen) << seen.where;
    EXPECT_TRUE(seen.closedByKey);
}

} // namespace
} // namespace gatecalc
