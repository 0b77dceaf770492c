/*
 * Drives the Calculate button of the real form and checks what a user would notice: the boxes
 * shown, the result fields, the include files, the cursor and whether the window stays open. Tests
 * fill the fields, click, then read the boxes recorded in boxes.shown. To act in the middle of a
 * run, a test queues a step with AtFirstRepaint before it clicks, and the command itself then runs
 * that step.
 */
#include "form_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace gatecalc {
namespace {

const QString kCompleted = QStringLiteral(
    "Calculation was completed, include files were created...\n"
    "            Now you can start compilation.");

class CalculateTest : public FormTest {
protected:
    void SetField(const char* name, const QString& text) { Edit(name).setText(text); }
    void ClickCalculate() { QTest::mouseClick(&Control<QPushButton>("btnCalculate"), Qt::LeftButton); }
    bool WorkFileExists(const char* name) const { return QFile::exists(WorkFile(name)); }

    // Runs a step at the command's first repaint point, where the window
    // processes the events that are waiting.
    void AtFirstRepaint(std::function<void()> step)
    {
        // Queued, not called: the step waits in the event queue until the running command
        // processes events, so it has to be posted before the click.
        QMetaObject::invokeMethod(form.get(), std::move(step), Qt::QueuedConnection);
    }

    // The order is T1, T2, T3, T4, Z; a field the run left blank gives an empty string.
    QStringList Results() const
    {
        QStringList texts;
        for (const char* name : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"})
            texts << Edit(name).text();
        return texts;
    }
};

TEST_F(CalculateTest, ClickAndAltCWriteTheFilesAndReportCompletion)
{
    SetField("edtXtal", "4");
    SetField("edtIF", "10.7");
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"click", [this] { ClickCalculate(); }},
        {"Alt+C", [this] { QTest::keyClick(form.get(), Qt::Key_C, Qt::AltModifier); }},
    };
    for (const auto& [how, trigger] : triggers) {
        // Files and boxes of the previous trigger have to go, or the second round would pass on
        // what the first one left.
        for (const char* file : {"iftable.inc", "t1234led.inc", "z4led.inc"})
            QFile::remove(WorkFile(file));
        boxes.shown.clear();

        trigger();
        // Waits because the box may open only after trigger() has returned; asserting at once
        // could fail for the keyboard shortcut.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.shown.empty(); })) << how;
        ASSERT_EQ(boxes.shown.size(), 1u) << how;
        EXPECT_EQ(boxes.shown[0].kind, ShownBox::Kind::Plain) << how;
        EXPECT_EQ(boxes.shown[0].text, kCompleted) << how;
        EXPECT_EQ(Results(), QStringList({"41", "182", "29", "", "1"})) << how;
        for (const char* file : {"iftable.inc", "t1234led.inc", "z4led.inc"})
            EXPECT_TRUE(WorkFileExists(file)) << how << " " << file;
    }
}

TEST_F(CalculateTest, FieldTextsTravelInTheLocalEncoding)
{
    // The µ would expose a wrong conversion between the field and the message, and the <b> has to
    // come back as plain characters.
    SetField("edtXtal", QString::fromUtf8("4 µ<b>"));
    SetField("edtExpected", "2500000");
    ClickCalculate();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
        QString::fromUtf8("Do you really have 4 µ<b> MHz Xtal?\n"
                          "Something is wrong... Change your selection, please."));
}

TEST_F(CalculateTest, SelectorTextMatchingNoRowIsRefusedWithoutWritingFiles)
{
    QComboBox& selector = Selector();
    selector.setFocus();
    // With the old text selected, the typed characters replace it instead of being added to it.
    selector.lineEdit()->selectAll();
    QTest::keyClicks(selector.lineEdit(), "no such project");
    SetField("edtXtal", "4");
    ClickCalculate();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Select a project from the list, please.");
    EXPECT_FALSE(WorkFileExists("iftable.inc"));
}

TEST_F(CalculateTest, FailureIsShownInTheStopBoxAndTheProgramGoesOn)
{
    SetField("edtXtal", "4");
    SetField("lbledtDivide", "1.5"); // passes the check with ".", fails the integer conversion
    ClickCalculate();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ShownBox::Kind::Failure);
    EXPECT_EQ(boxes.shown[0].text, "'1.5' is not a valid integer value.");
    EXPECT_EQ(boxes.shown[0].cursor, std::nullopt); // restored before the box opens
    EXPECT_FALSE(WorkFileExists("iftable.inc"));

    // A second run on the same form shows that the failure left the command usable. The boxes are
    // not cleared, so its message is the second one.
    SetField("lbledtDivide", "1");
    ClickCalculate();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, kCompleted);
}

TEST_F(CalculateTest, HourglassWhileRunningArrowInTheBoxRememberedCursorAfter)
{
    SetField("edtXtal", "4");
    // The false case runs first because the true case leaves its override cursor set.
    for (const bool hourglassBefore : {false, true}) {
        if (hourglassBefore)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        boxes.shown.clear();
        // Stays empty if the step never runs or no override cursor is set, so the comparison with
        // Qt::WaitCursor fails in both cases.
        std::optional<Qt::CursorShape> atRepaint;
        AtFirstRepaint([&atRepaint] {
            if (const QCursor* cursor = QGuiApplication::overrideCursor())
                atRepaint = cursor->shape();
        });

        ClickCalculate();
        EXPECT_EQ(atRepaint, Qt::WaitCursor) << hourglassBefore;
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].cursor, Qt::ArrowCursor) << hourglassBefore;
        const QCursor* after = QGuiApplication::overrideCursor();
        // An override cursor set before the run must still be there afterwards; without one, the
        // run must leave none behind.
        if (hourglassBefore) {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->shape(), Qt::WaitCursor);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
}

// The second click comes from inside the first run, when the command processes events. It must
// return without starting a nested run.
TEST_F(CalculateTest, SecondPressAtARepaintPointIsDropped)
{
    SetField("edtXtal", "4");
    int pressesSeen = 0;
    AtFirstRepaint([this, &pressesSeen] {
        ClickCalculate();
        ++pressesSeen;
    });
    ClickCalculate();
    // Proves the inner click really happened; without it, a step that never ran would also give
    // one message.
    EXPECT_EQ(pressesSeen, 1);
    ASSERT_EQ(boxes.shown.size(), 1u); // one run, one completion message
    EXPECT_EQ(boxes.shown[0].text, kCompleted);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CalculateTest, CloseAtARepaintPointTakesEffectWhenTheCommandEnds)
{
    SetField("edtXtal", "4");
    // Starts as false so that a step that never runs fails the test.
    bool visibleAfterClose = false;
    AtFirstRepaint([this, &visibleAfterClose] {
        QTest::mouseClick(&Control<QPushButton>("btnClose"), Qt::LeftButton);
        // Read right after the click on Close, while the command is still running: the window must
        // not disappear under it.
        visibleAfterClose = form->isVisible();
    });
    ClickCalculate();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(boxes.shown.empty()); // the completion message closed at once
    // The files show that the run went on to its end despite the close request.
    EXPECT_TRUE(WorkFileExists("t1234led.inc"));
    EXPECT_TRUE(WorkFileExists("z4led.inc"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CalculateTest, CloseRequestAlsoFollowsAFailedRun)
{
    SetField("edtXtal", "4");
    SetField("lbledtDivide", "1.5");
    // The divider of 1.5 makes this run fail after the close request; the failure box must not
    // hold the window open, and the form still has to close.
    AtFirstRepaint([this] { form->close(); }); // as by the title bar
    ClickCalculate();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace gatecalc
