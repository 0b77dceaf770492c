#pragma once

class QLocale;

namespace gatecalc {

// The first character of a locale's decimal symbol as one byte of the local
// 8-bit encoding; "." when the locale has none or it takes more than a byte.
char DecimalSymbolOf(const QLocale& locale);

} // namespace gatecalc
