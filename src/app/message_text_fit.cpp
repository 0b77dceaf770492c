/*
 * Compares pixel widths with the room to decide whether a message wraps, and only then rebuilds
 * its text, giving break points to the words that are too wide.
 */
#include "message_text_fit.h"

#include <QFontMetrics>
#include <QStringList>

namespace gatecalc {

namespace {

constexpr QChar kBreakPoint{0x200B}; // ZERO WIDTH SPACE: a line may break after it

QString BreakableAnywhere(const QString& word)
{
    QString broken;
    broken.reserve(word.size() * 2);
    for (const QChar character : word) {
        broken.append(character);
        // Never between the two halves of a character outside the basic plane.
        if (!character.isHighSurrogate())
            broken.append(kBreakPoint);
    }
    // A break point is needed only between characters: "abc" leaves the loop with three and
    // returns with two.
    if (broken.endsWith(kBreakPoint))
        broken.chop(1);
    return broken;
}

} // namespace

FittedText FitMessageText(const QString& text, const QFontMetrics& metrics, int room)
{
    FittedText fitted{text, false};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        fitted.wraps = fitted.wraps || metrics.horizontalAdvance(line) > room;
    if (!fitted.wraps)
        return fitted;

    QStringList shownLines;
    for (const QString& line : lines) {
        // Empty pieces are kept by split, so a run of spaces survives the join unchanged.
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words) {
            if (metrics.horizontalAdvance(word) > room)
                word = BreakableAnywhere(word);
        }
        shownLines.append(words.join(QLatin1Char(' ')));
    }
    fitted.text = shownLines.join(QLatin1Char('\n'));
    return fitted;
}

} // namespace gatecalc
