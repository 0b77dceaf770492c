/*
 * Reduces a locale's decimal symbol to the single byte a char can hold.
 */
#include "decimal_symbol.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace gatecalc {

char DecimalSymbolOf(const QLocale& locale)
{
    const QByteArray bytes = locale.decimalPoint().left(1).toLocal8Bit();
    return bytes.size() == 1 ? bytes.front() : '.';
}

} // namespace gatecalc
