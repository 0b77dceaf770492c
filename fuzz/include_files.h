#pragma once

#include "require.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace gatecalc::fuzz {

inline constexpr std::array<const char*, 6> kIncludeFiles
    = {"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc", "t1234lcd.inc", "z4lcd.inc"};

// A temporary folder of this process, made the current directory once, so
// that the include files land there; removed again when the process exits
// normally (after a crash it stays, with the files of the failing run).
// Paths handed to libFuzzer must therefore be absolute.
inline void EnterScratchFolder()
{
    static std::filesystem::path folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "gatecalc-fuzz-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    folder = pattern;
    Require(::chdir(folder.c_str()) == 0, "the scratch folder can be entered");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

inline void RemoveIncludeFiles()
{
    for (const char* name : kIncludeFiles)
        ::unlink(name);
}

// The whole file, or nothing when it does not exist.
inline std::optional<std::string> ReadFile(const char* name)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace gatecalc::fuzz
