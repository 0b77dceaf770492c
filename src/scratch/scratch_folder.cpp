/*
 * Makes a randomly named folder under the system's temporary folder on construction and removes it
 * with its contents on destruction; file system errors while making it end up as text in failure_.
 */
#include "scratch_folder.h"

#include <random>
#include <sstream>

namespace gatecalc::cli {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) {
        failure_ = "no temporary folder: " + error.message();
        return;
    }
    std::random_device seed;
    std::mt19937_64 names(seed());
    // A taken name costs one attempt; a real error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "gatecalc-verify-" << std::hex << names();
        const fs::path candidate = base / name.str();
        // create_directory is false, without an error, when the name is taken.
        if (fs::create_directory(candidate, error)) {
            // Set only after this object created the folder, so the destructor never deletes one
            // that was already there.
            path_ = candidate;
            fs::permissions(path_, fs::perms::owner_all, error);
            return;
        }
        if (error) {
            failure_ = candidate.string() + ": " + error.message();
            return;
        }
    }
    failure_ = base.string() + ": no free name for a scratch folder";
}

ScratchFolder::~ScratchFolder()
{
    if (path_.empty())
        return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

} // namespace gatecalc::cli
