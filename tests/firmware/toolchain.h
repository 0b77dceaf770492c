#pragma once

// The gate skeletons of this folder on the PIC toolchain, through the same
// gate check gatecalc-cli --verify runs. The current directory holds the
// calculator's include files; gpasm's output goes there too, so a failing
// test leaves everything in one place.

#include "gate_check.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gatecalc::firmware {

// <skeleton>.asm of this folder.
std::filesystem::path SkeletonPath(const std::string& skeleton);

// Assembling <skeleton>.asm with the include files of the current directory;
// defines are "NAME=VALUE" for gpasm -D.
cli::AssembleRequest SkeletonRequest(const std::string& skeleton, const std::vector<std::string>& defines = {});

// Assembles into the current directory.
cli::Assembly AssembleSkeleton(const std::string& skeleton, const std::vector<std::string>& defines = {});

// Without an error or a warning.
bool Clean(const cli::Assembly& assembly);
std::string Report(const cli::Assembly& assembly);

} // namespace gatecalc::firmware
