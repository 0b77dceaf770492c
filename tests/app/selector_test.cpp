/*
 * Drives the project selector with real key events and checks that the selected row and the
 * predivider field follow it. A row can be reached from the open list, with the arrow keys or by
 * typing its caption; each test then compares SelectedRow and the text of lbledtDivide. The
 * fixture builds a new form for each test, so every one starts at row 0.
 */
#include "form_fixture.h"
#include "project.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace gatecalc {
namespace {

using SelectorTest = FormTest;

// Picks a row from the open list as the user does: highlight it, press Enter.
void PickFromList(QComboBox& selector, int row)
{
    selector.showPopup();
    QAbstractItemView& list = *selector.view();
    list.setCurrentIndex(selector.model()->index(row, 0));
    QTest::keyClick(list.viewport(), Qt::Key_Return);
}

// Replaces the selector's text by typing, as into any edit box.
void TypeIntoSelector(QComboBox& selector, const QString& text)
{
    selector.setFocus();
    selector.lineEdit()->selectAll();
    // Emptied first, so that completion works on the new text alone.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(selector.lineEdit(), text);
}

TEST_F(SelectorTest, ChoosingARowFromTheListSetsItsPredivider)
{
    QComboBox& selector = Selector();
    PickFromList(selector, 3);
    EXPECT_EQ(selector.currentText().toStdString(), Row(3).Caption);
    EXPECT_EQ(form->SelectedRow(), 3);
    EXPECT_EQ(Edit("lbledtDivide").text(), "128");

    PickFromList(selector, 9);
    EXPECT_EQ(form->SelectedRow(), 9);
    EXPECT_EQ(Edit("lbledtDivide").text(), "1");
}

TEST_F(SelectorTest, ArrowKeysStepThroughTheRows)
{
    QComboBox& selector = Selector();
    selector.setFocus();
    // Row 0 is selected at the start, so the first Down lands on row 1 and is compared with
    // expected[0], "256".
    const char* expected[] = {"256", "64", "128", "1"};
    for (int row = 1; row <= 4; ++row) {
        QTest::keyClick(&selector, Qt::Key_Down);
        EXPECT_EQ(form->SelectedRow(), row);
        EXPECT_EQ(Edit("lbledtDivide").text(), expected[row - 1]) << "row " << row;
    }
}

TEST_F(SelectorTest, TypingIsCompletedFromTheListAndSelectsTheRow)
{
    QComboBox& selector = Selector();
    // The text stops short of the full caption; completion has to supply the rest for currentText
    // to equal row 2's caption.
    TypeIntoSelector(selector, "VHF_UHF/6");
    EXPECT_EQ(selector.currentText().toStdString(), Row(2).Caption);
    EXPECT_EQ(form->SelectedRow(), 2);
    EXPECT_EQ(Edit("lbledtDivide").text(), "64");

    // Completion keeps the case as typed; the row is found all the same.
    TypeIntoSelector(selector, "vhf_uhf/2");
    EXPECT_EQ(form->SelectedRow(), 1);
    EXPECT_EQ(Edit("lbledtDivide").text(), "256");
}

TEST_F(SelectorTest, TextMatchingNoCaptionSelectsNoRowAndIsNotAdded)
{
    QComboBox& selector = Selector();
    // Starting from row 1 puts "256" in the field, so the later "1" proves that losing the row
    // resets the predivider.
    PickFromList(selector, 1);
    ASSERT_EQ(Edit("lbledtDivide").text(), "256");

    TypeIntoSelector(selector, "Nonsense");
    EXPECT_EQ(selector.currentText(), "Nonsense");
    EXPECT_EQ(form->SelectedRow(), -1);
    EXPECT_EQ(Edit("lbledtDivide").text(), "1");

    // Enter in an editable combo box can add the text as a new item, depending on its insert
    // policy; the count must not grow.
    QTest::keyClick(selector.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(selector.count(), kRowCount);
    EXPECT_EQ(form->SelectedRow(), -1);
}

TEST_F(SelectorTest, AnEditedPredividerStaysUntilTheSelectionChanges)
{
    QLineEdit& divide = Edit("lbledtDivide");
    divide.setFocus();
    divide.selectAll();
    // With the whole text selected, typing replaces it: the field becomes "7", not "17".
    QTest::keyClicks(&divide, "7");
    PickFromList(Selector(), 0); // the same row again: its text does not change
    EXPECT_EQ(divide.text(), "7");
    PickFromList(Selector(), 2);
    EXPECT_EQ(divide.text(), "64");
}

} // namespace
} // namespace gatecalc
