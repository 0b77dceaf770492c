#pragma once

class QString;

namespace gatecalc {

// The caption of every message box: the program file's name without its
// folder, cut before its first ".", every character after the first in lower
// case ("/usr/bin/GateCalc.exe" gives "Gatecalc").
QString ApplicationTitle(const QString& programPath);

} // namespace gatecalc
