#include "controls.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace gatecalc {

namespace {

constexpr int kCaptionSpacingAbove = 3;
constexpr int kCaptionSpacingLeft = 15;
constexpr int kCaptionHeight = 13;

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    return label;
}

// The label's size: at least the given one, more where its text needs it.
QSize FittedSize(const QLabel& label, QSize size)
{
    const QSize needed = label.sizeHint();
    return {std::max(size.width(), needed.width()), std::max(size.height(), needed.height())};
}

} // namespace

QFont SansSerifFont(int points, bool bold)
{
    // Where "MS Sans Serif" is missing, the fonts drawn to its widths come
    // first; without any of them the system's sans-serif default applies.
    static const bool substitutesRegistered = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
        return true;
    }();
    static_cast<void>(substitutesRegistered);
    QFont font(QStringLiteral("MS Sans Serif"), points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QLabel* AddLabel(QWidget* parent, const char* name, QRect rect, const QString& text, const QFont& font)
{
    QLabel* label = MakeLabel(parent, QString::fromLatin1(name), text, font);
    QRect fitted(rect.topLeft(), FittedSize(*label, rect.size()));
    // A label grown past the right edge of its panel moves left instead of being cut off.
    const int overhang = fitted.right() - parent->contentsRect().right();
    if (overhang > 0)
        fitted.translate(-std::min(overhang, fitted.left()), 0);
    label->setGeometry(fitted);
    return label;
}

QLineEdit* AddEdit(QWidget* parent, const char* name, QRect rect, const QString& text, const QFont& font)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(font);
    edit->setGeometry(rect);
    return edit;
}

QLineEdit* AddLabelledEdit(QWidget* parent, const char* name, QRect rect, const QString& text, const QFont& font,
    const QString& caption, CaptionPlace place)
{
    QLineEdit* edit = AddEdit(parent, name, rect, text, font);
    QLabel* label = MakeLabel(parent, QString::fromLatin1(name) + QStringLiteral("Label"), caption, font);
    label->setBuddy(edit);
    const QSize size = FittedSize(*label, QSize(0, kCaptionHeight));
    if (place == CaptionPlace::Above) {
        label->setGeometry(QRect(QPoint(rect.left(), rect.top() - kCaptionSpacingAbove - size.height()), size));
    } else {
        const int top = rect.top() + (rect.height() - size.height()) / 2;
        label->setGeometry(QRect(QPoint(rect.left() - kCaptionSpacingLeft - size.width(), top), size));
    }
    return edit;
}

} // namespace gatecalc
