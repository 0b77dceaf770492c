#pragma once

class QIcon;

namespace gatecalc {

// The project's icon, drawn from the SVG built into the program.
QIcon ApplicationIcon();

// Gives the application its icon and the name of its desktop entry, so docks
// and compositors can match its windows to "gatecalc.desktop".
void SetUpApplicationIdentity();

} // namespace gatecalc
