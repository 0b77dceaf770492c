/*
 * Derives the message box caption from the program path by string operations alone.
 */
#include "app_title.h"

#include <QString>

namespace gatecalc {

QString ApplicationTitle(const QString& programPath)
{
    // With no slash lastIndexOf gives -1, so mid(0) keeps everything.
    QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

} // namespace gatecalc
