#pragma once

#include <filesystem>
#include <string>

namespace gatecalc::cli {

// A new, empty folder in the system's temporary folder, removed with
// everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made; Failure() then says why.
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Failure() const { return failure_; }

private:
    std::filesystem::path path_;
    std::string failure_;
};

} // namespace gatecalc::cli
