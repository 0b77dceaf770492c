/*
 * Builds the form from constant layout tables and turns its signals into handler calls. The
 * constructor creates the controls, chains their tab order by object name and then fills the
 * selector; the last two steps need the controls the first one made. Signal handlers run through
 * Dispatch, which shows a CalcFailure instead of letting it leave the handler. A run of Calculate
 * is guarded by running_: a second press is dropped, and a close is noted in closeRequested_ and
 * carried out when the run ends.
 */
#include "tform1.h"

#include "app_icon.h"
#include "controls.h"
#include "failure.h"
#include "form_services.h"
#include "frame_placement.h"
#include "project.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace gatecalc {

namespace {

// The outer size is 10 pixels wider and 29 pixels higher than the panel; the difference is what
// the frame may take.
constexpr QSize kOuterSize{435, 366};
constexpr QRect kPanelRect{0, 0, 425, 337};

struct LabelLayout {
    const char* name;
    QRect rect;
    const char* text;
    bool bold;
};

constexpr LabelLayout kLabels[] = {
    {"lblSelect", {8, 8, 137, 13}, "Project / timing formula:", true},
    {"Label5", {328, 8, 86, 13}, "Version 20081215", false},
    {"lblXtal", {128, 52, 64, 13}, "Xtal [MHz]:", true},
    {"lblIF", {232, 52, 53, 13}, "IF [MHz]:", true},
    {"lblObserved", {128, 100, 59, 13}, "Observed:", true},
    {"lblExpected", {232, 100, 58, 13}, "Expected:", true},
    {"Label3", {88, 124, 29, 13}, "VHF:", true},
    {"Label2", {128, 148, 59, 13}, "Observed:", true},
    {"Label1", {232, 148, 58, 13}, "Expected:", true},
    {"Label4", {88, 172, 30, 13}, "UHF:", true},
    {"lblResult", {136, 232, 108, 13}, "Timing parameters:", true},
};

struct InputLayout {
    InputField field;
    const char* name;
    QRect rect;
    const char* text;
};

// One row for each input except the predivider, whose edit BuildControls adds with a caption of
// its own.
constexpr InputLayout kInputs[] = {
    {InputField::Crystal, "edtXtal", {128, 72, 89, 21}, "10"},
    {InputField::If, "edtIF", {232, 72, 89, 21}, "10"},
    {InputField::Observed, "edtObserved", {128, 120, 89, 21}, "1000000"},
    {InputField::Expected, "edtExpected", {232, 120, 89, 21}, "1000000"},
    {InputField::ObservedU, "edtObservedU", {128, 168, 89, 21}, "1000000"},
    {InputField::ExpectedU, "edtExpectedU", {232, 168, 89, 21}, "1000000"},
};

struct ResultLayout {
    ResultField field;
    const char* name;
    QRect rect;
    const char* caption;
};

constexpr ResultLayout kResults[] = {
    {ResultField::T1, "ledtT1", {48, 264, 65, 21}, "T1:"},
    {ResultField::T2, "ledtT2", {120, 264, 65, 21}, "T2:"},
    {ResultField::T3, "ledtT3", {192, 264, 65, 21}, "T3:"},
    {ResultField::T4, "ledtT4", {264, 264, 65, 21}, "T4:"},
    {ResultField::Z, "ledtZ", {336, 264, 65, 21}, "Z:"},
};

// The controls that take the keyboard focus, in tab order; the first one has
// the focus when the window opens.
constexpr const char* kTabOrder[] = {
    "ledtT2",
    "btnCalculate",
    "btnClose",
    "cmbSelect",
    "edtExpected",
    "edtExpectedU",
    "edtIF",
    "edtObserved",
    "edtObservedU",
    "edtXtal",
    "lbledtDivide",
    "ledtT1",
    "ledtT3",
    "ledtT4",
    "ledtZ",
};

// Array index of an enumerator. It holds only while InputField and ResultField number their values
// from 0 without going past the arrays inputs_ and results_; BuildControls indexes them unchecked.
template <typename Enum> std::size_t Slot(Enum value)
{
    return static_cast<std::size_t>(value);
}

QPushButton* AddButton(QWidget* parent, const char* name, QRect rect, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(SansSerifFont(9, true));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

Tform1::Tform1(MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , services_(std::make_unique<FormServices>(*this, boxes))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Molvarit Calculator for LED and LCD Projects"));
    setFont(SansSerifFont(8, false));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setWindowIcon(ApplicationIcon());
    resize(kOuterSize);
    // The border stays sizeable, but never hides a control of the panel.
    setMinimumSize(kPanelRect.size());
    // The outer size counts the frame where the window manager draws one; the
    // window is centred on the whole desktop, not the work area.
    placement_ = new FramePlacement(*this, FramePlacement::Area::Screen, kOuterSize);

    BuildControls();
    SetTabOrder();
    formCreate();
}

Tform1::~Tform1()
{
    // Closing the window on destruction moves the focus, and the selector
    // reports a text change then: no handler may run on a half-destroyed form.
    const QObject* senders[] = {cmbSelect, btnCalculate, btnClose};
    for (const QObject* sender : senders)
        QObject::disconnect(sender, nullptr, this, nullptr);
}

// The controls get fixed pixel geometry and belong to Panel1, so Qt deletes them with the form;
// the pointers kept here do not own them.
void Tform1::BuildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(kPanelRect);

    const QFont plain = SansSerifFont(8, false);
    const QFont bold = SansSerifFont(8, true);
    for (const LabelLayout& layout : kLabels)
        AddLabel(Panel1, layout.name, layout.rect, QString::fromLatin1(layout.text), layout.bold ? bold : plain);

    cmbSelect = new QComboBox(Panel1);
    cmbSelect->setObjectName(QStringLiteral("cmbSelect"));
    cmbSelect->setEditable(true);
    // Pressing Enter on typed text adds no item, so item indexes stay equal to project rows.
    cmbSelect->setInsertPolicy(QComboBox::NoInsert);
    cmbSelect->setMaxVisibleItems(kRowCount);
    cmbSelect->setGeometry(8, 24, 409, 21);
    // Clearing and filling the list changes the edit text too. The flag keeps these changes from
    // the handler, so the predivider still reads 1 after formCreate.
    connect(cmbSelect, &QComboBox::editTextChanged, this, [this] {
        if (!filling_)
            Dispatch([this] { cmbSelectChange(); });
    });

    for (const InputLayout& layout : kInputs)
        inputs_[Slot(layout.field)]
            = AddEdit(Panel1, layout.name, layout.rect, QString::fromLatin1(layout.text), plain);
    inputs_[Slot(InputField::Predivider)] = AddLabelledEdit(Panel1, "lbledtDivide", {232, 200, 89, 21},
        QStringLiteral("1"), plain, QStringLiteral("Predivider ratio:"), CaptionPlace::Left);
    for (const ResultLayout& layout : kResults) {
        results_[Slot(layout.field)] = AddLabelledEdit(Panel1, layout.name, layout.rect, QString(), bold,
            QString::fromLatin1(layout.caption), CaptionPlace::Above);
    }

    btnCalculate = AddButton(Panel1, "btnCalculate", {120, 296, 105, 25}, QStringLiteral("&Calculate"));
    btnClose = AddButton(Panel1, "btnClose", {232, 296, 105, 25}, QStringLiteral("Cl&ose"));
    // Connected without Dispatch because btnCalculateClick calls it itself, around the run alone.
    connect(btnCalculate, &QPushButton::clicked, this, &Tform1::btnCalculateClick);
    connect(btnClose, &QPushButton::clicked, this, [this] { Dispatch([this] { btnCloseClick(); }); });
}

// Links the controls in pairs, each to the one before it in kTabOrder. The names must match the
// object names given in BuildControls, as findChild returns null for an unknown name.
void Tform1::SetTabOrder()
{
    QWidget* previous = nullptr;
    for (const char* name : kTabOrder) {
        auto* control = Panel1->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }
    results_[Slot(ResultField::T2)]->setFocus();
}

QLineEdit& Tform1::InputEdit(InputField field) const
{
    return *inputs_.at(Slot(field));
}

QLineEdit& Tform1::ResultEdit(ResultField field) const
{
    return *results_.at(Slot(field));
}

int Tform1::SelectedRow() const
{
    // An editable combo box keeps its index on the old item while the typed
    // text no longer matches it, so the row follows from the text. Letter case
    // does not count: inline completion keeps the case the user typed.
    return cmbSelect->findText(cmbSelect->currentText(), Qt::MatchFixedString);
}

// Catches CalcFailure alone; other exceptions pass on to the caller.
template <typename Handler> void Tform1::Dispatch(Handler handler)
{
    try {
        handler();
    } catch (const CalcFailure& failure) {
        services_->ShowFailure(failure.text());
    }
}

void Tform1::formCreate()
{
    filling_ = true;
    cmbSelect->clear();
    // Items go in by row order, which lets SelectedRow return an item index as a project row.
    for (int row = 0; row < kRowCount; ++row) {
        const std::string_view caption = Row(row).Caption;
        cmbSelect->addItem(QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())));
    }
    cmbSelect->setCurrentIndex(0);
    // With the cursor at the start, a caption too long for the field shows its beginning.
    cmbSelect->lineEdit()->setCursorPosition(0);
    filling_ = false;
    QCoreApplication::processEvents();
}

void Tform1::btnCalculateClick()
{
    // At a repaint point the command may see a second press: it is dropped.
    if (running_)
        return;
    // Set before the run, since events handled during it can call btnCalculateClick or closeEvent
    // again.
    running_ = true;
    // The failure handler sits inside, so that a close asked for during the
    // run also follows a run that failed.
    Dispatch([this] { RunCalculate(*services_); });
    running_ = false;
    // closeEvent ignores a close while running_ is set, so the flag has to be cleared before this
    // call.
    if (closeRequested_)
        close();
}

void Tform1::btnCloseClick()
{
    close();
}

// Follows the selector at each change of its text, typed letters included. While the text matches
// no caption, PredividerTextFor is called with -1.
void Tform1::cmbSelectChange()
{
    const std::string_view text = PredividerTextFor(SelectedRow());
    InputEdit(InputField::Predivider).setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    QCoreApplication::processEvents();
}

// Picks up a new decimal symbol when the locale changes while the form is open. The constructor's
// own setters can already cause change events, and services_ exists by then because the
// initialiser list creates it.
void Tform1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        services_->RefreshDecimalSymbol();
    QWidget::changeEvent(event);
}

// During a run the close is refused but remembered; btnCalculateClick calls close again at the end
// of the run, and that one is accepted.
void Tform1::closeEvent(QCloseEvent* event)
{
    if (running_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

void Tform1::showEvent(QShowEvent* event)
{
    // Only the first show places the window; on a later one it stays where the user has moved it.
    if (!placed_) {
        placed_ = true;
        placement_->Place();
    }
    QWidget::showEvent(event);
}

} // namespace gatecalc
