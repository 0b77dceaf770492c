/*
 * Gives each window test an active form in a directory of its own and takes back the process-wide
 * changes afterwards. Boxes the form asks for end up in RecordingBoxes for the test to inspect.
 */
#include "form_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QTest>

namespace gatecalc {

namespace {

ShownBox Record(ShownBox::Kind kind, const QString& text)
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return {kind, text, cursor != nullptr ? std::optional(cursor->shape()) : std::nullopt};
}

} // namespace

void RecordingBoxes::ShowPlain(const QString& text)
{
    shown.push_back(Record(ShownBox::Kind::Plain, text));
}

void RecordingBoxes::ShowFailure(const QString& text)
{
    shown.push_back(Record(ShownBox::Kind::Failure, text));
}

void FormTest::SetUp()
{
    ASSERT_TRUE(workDir.isValid());
    previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    form = std::make_unique<Tform1>(boxes);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void FormTest::TearDown()
{
    // The form goes first, while its working directory is still the current one.
    form.reset();
    // Override cursors form a stack and each restore pops one, so two left behind take two passes.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
    QDir::setCurrent(previousDir);
}

QLineEdit& FormTest::Edit(const char* name) const
{
    return Control<QLineEdit>(name);
}

QComboBox& FormTest::Selector() const
{
    return Control<QComboBox>("cmbSelect");
}

} // namespace gatecalc
