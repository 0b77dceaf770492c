#pragma once

// --verify --hex FILE: the program of a verified build, kept.

#include <filesystem>
#include <string>
#include <string_view>

namespace gatecalc::cli {

// Why FILE cannot be written later: its folder is missing or not a folder,
// or FILE is a folder; on Windows, where nothing is assembled. Empty when it
// can be. Asked before the run, so a bad FILE leaves every file as it was.
std::string HexFileProblem(const std::filesystem::path& file);

// Writes text as file, whole or not at all: into a new file beside it, which
// then replaces it. Returns the failure text, or an empty one.
std::string WriteHexFile(const std::filesystem::path& file, std::string_view text);

} // namespace gatecalc::cli
