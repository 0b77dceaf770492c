#pragma once

#include "message_boxes.h"
#include "tform1.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace gatecalc {

// A box the window asked for, with the override cursor seen while it was open.
struct ShownBox {
    enum class Kind { Plain, Failure };
    Kind kind;
    QString text;
    std::optional<Qt::CursorShape> cursor; // empty: no override cursor
};

// Records the boxes instead of showing them, so no test blocks on one.
class RecordingBoxes : public MessageBoxes {
public:
    void ShowPlain(const QString& text) override;
    void ShowFailure(const QString& text) override;

    std::vector<ShownBox> shown;
};

// Form1 shown and active, in a fresh temporary working directory.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QLineEdit& Edit(const char* name) const;
    QComboBox& Selector() const;
    template <typename Widget> Widget& Control(const char* name) const
    {
        auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    QString WorkFile(const char* name) const { return workDir.filePath(QString::fromLatin1(name)); }

    RecordingBoxes boxes;
    std::unique_ptr<Tform1> form;
    QTemporaryDir workDir;
    QString previousDir;
};

} // namespace gatecalc
