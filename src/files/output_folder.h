#pragma once

#include <string>

namespace gatecalc {

// Makes folder the current directory, so the include files are written there.
// Returns an empty text on success, otherwise "FOLDER: reason" with the
// system's reason; the current directory is then unchanged.
std::string EnterOutputFolder(const std::string& folder);

} // namespace gatecalc
