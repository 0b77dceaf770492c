#pragma once

#include "calculate.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace gatecalc {

class FormServices;
class FramePlacement;
class MessageBoxes;

// The main window, Form1: the project selector, the input fields, the result
// fields and the two buttons on one panel. Every handler runs on the GUI
// thread; a CalcFailure leaving one is shown in the failure box.
class Tform1 : public QWidget {
    Q_OBJECT

public:
    explicit Tform1(MessageBoxes& boxes, QWidget* parent = nullptr);
    ~Tform1() override;

    QLineEdit& InputEdit(InputField field) const;
    QLineEdit& ResultEdit(ResultField field) const;
    // The project row whose caption the selector shows, -1 for any other text.
    int SelectedRow() const;
    // A close asked for while Calculate runs; it takes effect when the command ends.
    bool CloseRequested() const { return closeRequested_; }

    void formCreate();
    void btnCalculateClick();
    void btnCloseClick();
    void cmbSelectChange();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    // Runs a handler under the top-level failure handler.
    template <typename Handler> void Dispatch(Handler handler);

    std::unique_ptr<FormServices> services_;
    FramePlacement* placement_ = nullptr; // a child of the window
    QFrame* Panel1 = nullptr;
    QComboBox* cmbSelect = nullptr;
    QPushButton* btnCalculate = nullptr;
    QPushButton* btnClose = nullptr;
    std::array<QLineEdit*, 7> inputs_{}; // by InputField
    std::array<QLineEdit*, 5> results_{}; // by ResultField
    bool filling_ = false; // the selector is filled by formCreate, not by the user
    bool running_ = false;
    bool closeRequested_ = false;
    bool placed_ = false;
};

} // namespace gatecalc
