#include "output_folder.h"

#include <filesystem>
#include <system_error>

namespace gatecalc {

std::string EnterOutputFolder(const std::string& folder)
{
    std::error_code error;
    if (folder.empty())
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (!std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error)
        std::filesystem::current_path(folder, error);
    return error ? folder + ": " + error.message() : std::string();
}

} // namespace gatecalc
