#include "app_title.h"
#include "message_boxes.h"
#include "tform1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
};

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
        seen.offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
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
    EXPECT_LE(std::abs(seen.offCentre.x()), 1);
    EXPECT_LE(std::abs(seen.offCentre.y()), 1);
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

} // namespace
} // namespace gatecalc
