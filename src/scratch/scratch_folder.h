#pragma once

// A new, empty folder in the system's temporary folder, removed with
// everything in it when the object goes (in a run ended by a signal, by
// ScratchRegistry::RemoveAll before the process dies). The gate check
// assembles in one; the tests, the fuzz targets and the benchmarks write
// their files into one.
// Header-only, so that a program that links two cores under different
// namespace names (the extended-precision benchmark) gets it in each.

#include "scratch_registry.h"

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace gatecalc {

class ScratchFolder {
public:
    // The folder is named prefix and a random number; only its owner may
    // enter it.
    explicit ScratchFolder(std::string_view prefix)
    {
        if (!ScratchRegistry::Instance().Enter([&] { return Make(prefix); }))
            failure_ = "the run is being stopped: no scratch folder is made";
    }

    ~ScratchFolder()
    {
        if (!path_.empty())
            ScratchRegistry::Instance().Leave(path_, !kept_);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made; Failure() then says why.
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Failure() const { return failure_; }

    // Leaves the folder and everything in it in place when the object goes,
    // for a look at what a failed test left.
    void Keep() { kept_ = true; }

private:
    std::filesystem::path Make(std::string_view prefix)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) {
            failure_ = "no temporary folder: " + error.message();
            return {};
        }
        std::random_device seed;
        std::mt19937_64 names(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::ostringstream name;
            name << prefix << std::hex << names();
            const fs::path candidate = base / name.str();
            // create_directory is false, without an error, when the name is taken.
            if (fs::create_directory(candidate, error)) {
                path_ = candidate;
                fs::permissions(path_, fs::perms::owner_all, error);
                return path_;
            }
            if (error) {
                failure_ = candidate.string() + ": " + error.message();
                return {};
            }
        }
        failure_ = base.string() + ": no free name for a scratch folder";
        return {};
    }

    std::filesystem::path path_;
    std::string failure_;
    bool kept_ = false;
};

} // namespace gatecalc
