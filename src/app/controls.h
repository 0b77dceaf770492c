#pragma once

#include <QRect>

class QFont;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace gatecalc {

// The window font, "MS Sans Serif" or the nearest sans-serif where it is missing.
QFont SansSerifFont(int points, bool bold);

// A label at its place that grows to its text where the font is wider than
// the one the sizes were measured with, so the text is never clipped.
QLabel* AddLabel(QWidget* parent, const char* name, QRect rect, const QString& text, const QFont& font);

QLineEdit* AddEdit(QWidget* parent, const char* name, QRect rect, const QString& text, const QFont& font);

enum class CaptionPlace { Above, Left };

// An edit with its own caption label named after it ("ledtT1Label"), in the
// edit's font: 3 pixels above it, or to its left with a 15-pixel gap.
QLineEdit* AddLabelledEdit(QWidget* parent, const char* name, QRect rect, const QString& text, const QFont& font,
    const QString& caption, CaptionPlace place);

} // namespace gatecalc
