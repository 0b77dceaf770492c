#pragma once

// The scratch folders of this process that are still there, so that a run
// ended by a signal can remove them before it dies (RemoveAll). Header-only,
// as scratch_folder.h is.

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace gatecalc {

// Removes folder and everything in it; true when it is gone. Entries left
// read-only are made writable first: Windows removes no read-only file, and
// a folder without write permission keeps its files. Symbolic links are not
// followed, so nothing outside changes.
inline bool RemoveScratchTree(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walk;
    for (fs::recursive_directory_iterator entry(folder, walk), end; !walk && entry != end; entry.increment(walk)) {
        if (!entry->is_symlink(ignored))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, ignored);
    std::error_code missing;
    return fs::symlink_status(folder, missing).type() == fs::file_type::not_found;
}

class ScratchRegistry {
public:
    // The one of the process.
    static ScratchRegistry& Instance()
    {
        static ScratchRegistry registry;
        return registry;
    }

    // Runs make, which makes a folder and returns its path (empty when it
    // made none), and enters the folder; under the registry's lock, so that
    // RemoveAll misses no folder made at the same moment. After RemoveAll,
    // make is not run and the answer is false.
    template <class Make> bool Enter(Make&& make)
    {
        const std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        std::filesystem::path made = std::forward<Make>(make)();
        if (!made.empty())
            live_.push_back(std::move(made));
        return true;
    }

    // The folder removed (remove true) or left in place, and no longer entered.
    void Leave(const std::filesystem::path& folder, bool remove)
    {
        const std::lock_guard lock(mutex_);
        if (remove)
            RemoveScratchTree(folder);
        live_.erase(std::remove(live_.begin(), live_.end(), folder), live_.end());
    }

    // For a process about to die of a signal: removes every entered folder,
    // and from now on no folder is made. A thread that still writes into a
    // folder can add an entry while it goes: the removal is made again then.
    void RemoveAll()
    {
        constexpr int kAttempts = 100;
        const std::lock_guard lock(mutex_);
        closed_ = true;
        for (const std::filesystem::path& folder : live_) {
            for (int attempt = 0; attempt < kAttempts && !RemoveScratchTree(folder); ++attempt) { }
        }
        live_.clear();
    }

private:
    ScratchRegistry() = default;

    std::mutex mutex_;
    std::vector<std::filesystem::path> live_;
    bool closed_ = false;
};

} // namespace gatecalc
