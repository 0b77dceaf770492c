#include "message_boxes.h"

#include "frame_placement.h"
#include "message_text_fit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

namespace gatecalc {

namespace {

// Qt wraps the text of a message box at half the screen's width, which splits
// the lines of a two-line message on a large scale factor, and it cannot
// break a word wider than the box, which cuts such a word off. This box keeps
// each line whole where it fits on the screen and wraps only what does not,
// anywhere in a word if need be; with its frame it is centred on the screen.
class FittedMessageBox : public QMessageBox {
public:
    FittedMessageBox(Icon icon, const QString& title, const QString& text)
        : QMessageBox(icon, title, text, QMessageBox::Ok)
        , text_(text)
        , placement_(new FramePlacement(*this, FramePlacement::Area::AvailableArea))
    {
        setTextFormat(Qt::PlainText);
        setDefaultButton(QMessageBox::Ok);
        setEscapeButton(QMessageBox::Ok);
    }

protected:
    bool event(QEvent* event) override
    {
        // Qt sizes the box again on a layout request, undoing the fit.
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            FitText();
        return handled;
    }

    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        FitText();
        placement_->Place();
    }

private:
    QLabel* TextLabel() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

    void FitText()
    {
        QLabel* label = TextLabel();
        if (label == nullptr || layout() == nullptr)
            return;
        // Room for the text: the screen's work area less the box's margins,
        // icon and buttons, and a share for the window manager's frame.
        label->setWordWrap(false);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        label->setMinimumSize(0, 0);
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->activate();
        const int chrome = layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
        const QMargins labelMargins = label->contentsMargins();
        const int room = screen()->availableGeometry().width() * 9 / 10 - chrome;
        const int textRoom = room - labelMargins.left() - labelMargins.right() - qMax(label->indent(), 0);
        const FittedText fitted = FitMessageText(text_, label->fontMetrics(), textRoom);
        label->setText(fitted.text);
        if (fitted.wraps) {
            label->setWordWrap(true);
            label->setFixedWidth(room);
        }

        // The box keeps its fixed size until the new one is set: lifted for a
        // moment, it would tell the window manager the box can be resized,
        // which under openbox gives it a resize handle and a taller frame.
        layout()->activate();
        const int boxWidth = layout()->totalMinimumSize().width();
        const int boxHeight = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth)
                                                            : layout()->totalMinimumSize().height();
        const QSize boxSize(boxWidth, boxHeight);
        // Once shown, the box is sized where it is centred: a plain resize
        // would send the window manager the position Qt last heard of, which
        // can be one from before the window manager framed the box.
        if (isVisible())
            placement_->Resize(boxSize);
        setFixedSize(boxSize);
        // Changing the label asked for a layout pass, which would size the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    QString text_;
    FramePlacement* placement_; // a child of the box
};

void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // No parent: the box is centred on the screen instead of the window.
    FittedMessageBox box(icon, title, text);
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
