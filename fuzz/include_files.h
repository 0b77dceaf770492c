#pragma once

#include "require.h"
#include "scratch_folder.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace gatecalc::fuzz {

inline constexpr std::array<const char*, 6> kIncludeFiles
    = {"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc", "t1234lcd.inc", "z4lcd.inc"};

// A scratch folder of this process, made the current directory once, so
// that the include files land there. It lives as long as the process, not a
// scope: removed when the process exits normally, kept after a crash with the
// files of the failing run. Paths handed to libFuzzer must therefore be
// absolute.
inline void EnterScratchFolder()
{
    static const ScratchFolder folder("gatecalc-fuzz-");
    Require(folder.Failure().empty(), "a scratch folder can be made");
    std::error_code error;
    std::filesystem::current_path(folder.Path(), error);
    Require(!error, "the scratch folder can be entered");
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
