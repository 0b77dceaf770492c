/*
 * Checks the window as it opens, before any calculation, and a few start-up helpers that need no
 * window. The StartupTest cases take the form from the fixture, look up its controls by object
 * name and compare texts, geometry, fonts, focus and tab order with expected values, partly from
 * two tables of Placed rows. One case runs the event loop to see Alt+O end the program. The
 * remaining tests call the identity, title and decimal symbol functions directly.
 */
#include "app_icon.h"
#include "app_title.h"
#include "decimal_symbol.h"
#include "form_fixture.h"
#include "project.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace gatecalc {
namespace {

using StartupTest = FormTest;

TEST_F(StartupTest, OpensWithRowZeroAndTheInitialFieldTexts)
{
    QComboBox& selector = Selector();
    // Asserted rather than expected: with a wrong count the loop below would only repeat the same
    // failure row by row.
    ASSERT_EQ(selector.count(), kRowCount);
    for (int row = 0; row < kRowCount; ++row)
        EXPECT_EQ(selector.itemText(row).toStdString(), Row(row).Caption) << "row " << row;
    EXPECT_EQ(selector.currentText().toStdString(), Row(0).Caption);
    EXPECT_EQ(form->SelectedRow(), 0);

    EXPECT_EQ(Edit("lbledtDivide").text(), "1");
    for (const char* name : {"edtXtal", "edtIF"})
        EXPECT_EQ(Edit(name).text(), "10") << name;
    for (const char* name : {"edtObserved", "edtExpected", "edtObservedU", "edtExpectedU"})
        EXPECT_EQ(Edit(name).text(), "1000000") << name;
    for (const char* name : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"})
        EXPECT_TRUE(Edit(name).text().isEmpty()) << name;
    EXPECT_EQ(QApplication::focusWidget(), &Edit("ledtT2"));
}

TEST_F(StartupTest, WindowIsCentredWithItsOuterSizeAndNoMaximiseButton)
{
    EXPECT_EQ(form->windowTitle(), "Molvarit Calculator for LED and LCD Projects");
    const QRect outer = form->frameGeometry();
    EXPECT_EQ(outer.size(), QSize(435, 366));
    // The whole screen counts here, not the work area that leaves out task bars. On a screen 800
    // wide starting at 0, the left edge must be (800 - 435) / 2 = 182, with the half pixel
    // dropped.
    const QRect desktop = form->screen()->geometry();
    EXPECT_EQ(outer.left(), desktop.left() + (desktop.width() - 435) / 2);
    EXPECT_EQ(outer.top(), desktop.top() + (desktop.height() - 366) / 2);

    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(StartupTest, ResizingKeepsTheControlsInPlace)
{
    // Both rectangles are copied before the first resize, so the later comparisons are with the
    // places the controls had at the start.
    const QRect panel = Control<QFrame>("Panel1").geometry();
    const QRect close = Control<QPushButton>("btnClose").geometry();
    form->resize(600, 500);
    EXPECT_EQ(form->size(), QSize(600, 500));
    EXPECT_EQ(Control<QFrame>("Panel1").geometry(), panel);
    EXPECT_EQ(Control<QPushButton>("btnClose").geometry(), close);
    // Shrinking stops at the panel, so no control is cut off.
    form->resize(300, 200);
    // The request for 300x200 must end at the panel's size, 425x337.
    EXPECT_EQ(form->size(), panel.size());
    EXPECT_EQ(Control<QPushButton>("btnClose").geometry(), close);
}

// The expected place and look of one control, in panel coordinates. For the fixed controls rect is
// exact; for the labels its top is exact, its size is a minimum and its left edge may give way.
struct Placed {
    const char* name;
    QRect rect;
    // Null where no text is compared, as for cmbSelect, whose text comes from its rows.
    const char* text;
    bool bold;
    int points;
};

// Every control that is not a label, at its exact place on the panel.
const Placed kFixedControls[] = {
    {"cmbSelect", {8, 24, 409, 21}, nullptr, false, 8},
    {"edtXtal", {128, 72, 89, 21}, "10", false, 8},
    {"edtIF", {232, 72, 89, 21}, "10", false, 8},
    {"edtObserved", {128, 120, 89, 21}, "1000000", false, 8},
    {"edtExpected", {232, 120, 89, 21}, "1000000", false, 8},
    {"edtObservedU", {128, 168, 89, 21}, "1000000", false, 8},
    {"edtExpectedU", {232, 168, 89, 21}, "1000000", false, 8},
    {"lbledtDivide", {232, 200, 89, 21}, "1", false, 8},
    {"ledtT1", {48, 264, 65, 21}, "", true, 8},
    {"ledtT2", {120, 264, 65, 21}, "", true, 8},
    {"ledtT3", {192, 264, 65, 21}, "", true, 8},
    {"ledtT4", {264, 264, 65, 21}, "", true, 8},
    {"ledtZ", {336, 264, 65, 21}, "", true, 8},
    {"btnCalculate", {120, 296, 105, 25}, "&Calculate", true, 9},
    {"btnClose", {232, 296, 105, 25}, "Cl&ose", true, 9},
};

// The labels with the sizes they had in the original font; they may grow.
const Placed kLabels[] = {
    {"lblSelect", {8, 8, 137, 13}, "Project / timing formula:", true, 8},
    {"Label5", {328, 8, 86, 13}, "Version 20081215", false, 8},
    {"lblXtal", {128, 52, 64, 13}, "Xtal [MHz]:", true, 8},
    {"lblIF", {232, 52, 53, 13}, "IF [MHz]:", true, 8},
    {"lblObserved", {128, 100, 59, 13}, "Observed:", true, 8},
    {"lblExpected", {232, 100, 58, 13}, "Expected:", true, 8},
    {"Label3", {88, 124, 29, 13}, "VHF:", true, 8},
    {"Label2", {128, 148, 59, 13}, "Observed:", true, 8},
    {"Label1", {232, 148, 58, 13}, "Expected:", true, 8},
    {"Label4", {88, 172, 30, 13}, "UHF:", true, 8},
    {"lblResult", {136, 232, 108, 13}, "Timing parameters:", true, 8},
};

void ExpectFont(const QWidget& widget, const Placed& placed)
{
    // QFont::family gives the family that was asked for, not the one the system put in its place,
    // so this holds without the font installed.
    EXPECT_EQ(widget.font().family(), "MS Sans Serif") << placed.name;
    EXPECT_EQ(widget.font().pointSize(), placed.points) << placed.name;
    EXPECT_EQ(widget.font().bold(), placed.bold) << placed.name;
}

TEST_F(StartupTest, ControlsSitOnTheLoweredPanelAtTheirPlaces)
{
    const QFrame& panel = Control<QFrame>("Panel1");
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 425, 337));
    EXPECT_EQ(panel.frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);

    for (const Placed& placed : kFixedControls) {
        // Looked up as a plain QWidget because the table mixes kinds; the casts below pick out the
        // edits and buttons and give null for the rest.
        const QWidget& control = Control<QWidget>(placed.name);
        // A widget's geometry is relative to its parent, so the rectangles mean panel coordinates
        // only if this holds.
        EXPECT_EQ(control.parentWidget(), &panel) << placed.name;
        EXPECT_EQ(control.geometry(), placed.rect) << placed.name;
        ExpectFont(control, placed);
        if (const auto* edit = qobject_cast<const QLineEdit*>(&control); edit != nullptr && placed.text != nullptr) {
            EXPECT_EQ(edit->text(), placed.text) << placed.name;
        }
        if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
            EXPECT_EQ(button->text(), placed.text) << placed.name;
            // In a dialog, a default or auto-default button can be pressed by Enter typed in
            // another control, so both flags must be off.
            EXPECT_FALSE(button->isDefault()) << placed.name;
            EXPECT_FALSE(button->autoDefault()) << placed.name;
        }
    }
}

TEST_F(StartupTest, LabelsShowTheirWholeTextInsideThePanel)
{
    const QRect inside = Control<QFrame>("Panel1").contentsRect();
    for (const Placed& placed : kLabels) {
        const QLabel& label = Control<QLabel>(placed.name);
        const QRect place = label.geometry();
        EXPECT_EQ(label.text(), placed.text) << placed.name;
        ExpectFont(label, placed);
        EXPECT_EQ(place.top(), placed.rect.top()) << placed.name;
        // A label too wide for its place moves left until it ends at the panel's inner right edge.
        // Label5 starts at 328, so at a width of 110 it would reach 438, beyond the 425 of the
        // panel.
        EXPECT_TRUE(place.left() == placed.rect.left() || place.right() == inside.right()) << placed.name;
        // At least the table's width, and more where the font in use needs it, so no text is cut
        // off.
        EXPECT_GE(place.width(), std::max(placed.rect.width(), label.sizeHint().width())) << placed.name;
        EXPECT_GE(place.height(), std::max(placed.rect.height(), label.sizeHint().height())) << placed.name;
        EXPECT_TRUE(inside.contains(place)) << placed.name;
    }
}

TEST_F(StartupTest, LabelledEditsCarryTheirCaptions)
{
    struct Caption {
        const char* edit;
        const char* text;
    };
    for (const Caption& caption : {Caption{"ledtT1", "T1:"}, Caption{"ledtT2", "T2:"}, Caption{"ledtT3", "T3:"},
             Caption{"ledtT4", "T4:"}, Caption{"ledtZ", "Z:"}}) {
        const QLineEdit& edit = Edit(caption.edit);
        // The label is named after its edit: "ledtT1" gives "ledtT1Label". The temporary string
        // lives until the full expression ends, so the pointer stays valid during the lookup.
        const QLabel& label = Control<QLabel>((std::string(caption.edit) + "Label").c_str());
        EXPECT_EQ(label.text(), caption.text);
        EXPECT_EQ(label.buddy(), &edit);
        EXPECT_EQ(label.font(), edit.font()) << caption.edit;
        EXPECT_EQ(label.x(), edit.x()) << caption.edit;
        // QRect::bottom is the last row inside the rectangle, hence the + 1 before the gap of 3.
        // For an edit at y 264 the label's bottom must be 260.
        EXPECT_EQ(label.geometry().bottom() + 1 + 3, edit.y()) << caption.edit;
        EXPECT_GE(label.width(), label.sizeHint().width()) << caption.edit;
    }

    const QLineEdit& divide = Edit("lbledtDivide");
    const QLabel& label = Control<QLabel>("lbledtDivideLabel");
    EXPECT_EQ(label.text(), "Predivider ratio:");
    EXPECT_FALSE(label.font().bold());
    // The same inclusive edge, with a gap of 15: for the edit at x 232 the label's right must be
    // 216.
    EXPECT_EQ(label.geometry().right() + 1 + 15, divide.x());
    EXPECT_EQ(label.y(), divide.y() + (divide.height() - label.height()) / 2); // centred beside it
    EXPECT_GE(label.width(), label.sizeHint().width());
}

// The control that has the focus; an editable combo box counts for its edit.
QString FocusedName()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr)
        return {};
    // The cast gives null for a missing parent as well as for one of another kind, so in both
    // cases the widget's own name is used.
    if (qobject_cast<QComboBox*>(focused->parentWidget()) != nullptr)
        focused = focused->parentWidget();
    return focused->objectName();
}

TEST_F(StartupTest, TabWalksTheControlsInTabOrderAndWraps)
{
    // Fifteen controls and then the first again, so the fifteenth Tab has to wrap round to ledtT2.
    const QStringList order{"ledtT2", "btnCalculate", "btnClose", "cmbSelect", "edtExpected", "edtExpectedU", "edtIF",
        "edtObserved", "edtObservedU", "edtXtal", "lbledtDivide", "ledtT1", "ledtT3", "ledtT4", "ledtZ", "ledtT2"};
    QStringList walked{FocusedName()};
    for (qsizetype step = 1; step < order.size(); ++step) {
        // The focus widget is asked for anew at each step, since the Tab before has moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << FocusedName();
    }
    EXPECT_EQ(walked, order);
}

TEST_F(StartupTest, AltOEndsTheProgram)
{
    // The watchdog only keeps a broken close from hanging the run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Exit code 1 makes exec return something other than 0, so a timeout shows up as a failed
    // expectation.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(30000);
    // The zero timer fires only once exec is running, so the key finds an event loop that can be
    // ended. The letter comes from the "&o" in the caption "Cl&ose".
    QTimer::singleShot(0, form.get(), [this] { QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form->isVisible());
}

struct TitleCase {
    const char* path;
    const char* title;
};

// Docks and compositors find the menu entry by the desktop file name the
// application gives, so it must name the entry the package installs.
TEST(ApplicationIdentity, NamesTheInstalledDesktopEntryAndCarriesTheIcon)
{
    SetUpApplicationIdentity();
    const QFileInfo entry(QStringLiteral(GATECALC_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.exists());
    // The application gives the name without its suffix, while fileName has the suffix but no
    // folder; adding ".desktop" makes the two comparable.
    EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), entry.fileName());
    EXPECT_FALSE(QGuiApplication::windowIcon().pixmap(32, 32).isNull());
}

TEST(ApplicationTitle, FollowsTheProgramFileName)
{
    const TitleCase cases[] = {
        {"gatecalc", "gatecalc"}, // the installed program
        {"/usr/bin/gatecalc", "gatecalc"}, // folder dropped
        {"/opt/GateCalc.EXE", "Gatecalc"}, // first character kept, the rest lower case
        {"/home/a.b/gatecalc.v2.bin", "gatecalc"}, // cut before the first "." of the name only
        {"/x/.hidden", ""}, // a name that starts with "."
        {"/x/ÄRGER.exe", "Ärger"}, // lower case beyond ASCII
        {"", ""},
    };
    // Paths and titles are read as UTF-8, which the row with "Ä" depends on.
    for (const TitleCase& c : cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(DecimalSymbol, IsTheLocalesFirstCharacterOrAPoint)
{
    // The C locale is named explicitly, so the result does not depend on the machine's regional
    // settings.
    EXPECT_EQ(DecimalSymbolOf(QLocale::c()), '.');
    EXPECT_EQ(DecimalSymbolOf(QLocale(QLocale::German, QLocale::Germany)), ',');
    // An Arabic decimal separator takes more than one byte: the point stands in.
    EXPECT_EQ(DecimalSymbolOf(QLocale(QLocale::Arabic, QLocale::Egypt)), '.');
}

} // namespace
} // namespace gatecalc
