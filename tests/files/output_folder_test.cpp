#include "output_folder.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace gatecalc {
namespace {

using testing::ScratchDirectory;

TEST(OutputFolder, EntersAnExistingFolder)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory("firmware");
    EXPECT_EQ(EnterOutputFolder("firmware"), "");
    EXPECT_EQ(std::filesystem::current_path(), scratch.path() / "firmware");
}

TEST(OutputFolder, NamesTheFolderAndTheReasonAndStaysWhereItWas)
{
    ScratchDirectory scratch;
    std::ofstream("plain-file") << "x";
    const struct {
        std::string folder;
        std::string message;
    } cases[] = {
        {"missing", "missing: No such file or directory"},
        {"plain-file", "plain-file: Not a directory"},
#ifdef _WIN32
        {"plain-file/below", "plain-file/below: No such file or directory"}, // Windows finds no path below a file
#else
        {"plain-file/below", "plain-file/below: Not a directory"},
#endif
        {"", ": No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnterOutputFolder(c.folder), c.message) << c.folder;
        EXPECT_EQ(std::filesystem::current_path(), scratch.path()) << c.folder;
    }
}

} // namespace
} // namespace gatecalc
