#pragma once

#include <QString>

class QFontMetrics;

namespace gatecalc {

struct FittedText {
    QString text; // the text with break points added where it must wrap
    bool wraps = false; // some line is wider than the room and must wrap
};

// How a message is shown in `room` pixels: unchanged, line by line, when every
// line fits; otherwise wrapped at spaces, with an invisible break point
// (U+200B) after each character of a word that is wider than the room alone.
FittedText FitMessageText(const QString& text, const QFontMetrics& metrics, int room);

} // namespace gatecalc
