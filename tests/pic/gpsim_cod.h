#pragma once

// A program's .cod file for gpsim without gpasm: the words of an image put
// into a .cod that gpasm assembled with nothing but the configuration word
// (its directory, processor and tables), as code blocks and the memory map's
// ranges that say which words are programmed. gpsim programs only those, and
// the time it takes to load a .cod grows with them: a template with the whole
// memory filled would cost it 60 ms a load. Made in microseconds, where a gpasm
// run takes milliseconds.

#include "gpsim_runner.h"

#include <filesystem>
#include <string>

namespace gatecalc::pic::gpsim {

// Writes path: templateCod's bytes with image's words (every one that is not
// 0x3FFF) and EEPROM bytes (every one that is not 0, gpsim's blank) added.
// Empty when it did; otherwise why not.
std::string WriteCod(const std::string& templateCod, const Image& image, const std::filesystem::path& path);

} // namespace gatecalc::pic::gpsim
