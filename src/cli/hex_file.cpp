#include "hex_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace gatecalc::cli {

namespace fs = std::filesystem;

std::string HexFileProblem(const fs::path& file)
{
#if defined(_WIN32)
    static_cast<void>(file);
    return "--hex is not supported on Windows: --verify runs gpasm and gpsim as POSIX processes";
#else
    std::error_code error;
    const fs::path folder = file.parent_path();
    if (!fs::is_directory(folder, error))
        return folder.string() + ": " + (error ? error.message() : "not a folder; --hex FILE goes into a folder");
    if (fs::is_directory(file, error))
        return file.string() + ": is a folder";
    return {};
#endif
}

std::string WriteHexFile(const fs::path& file, std::string_view text)
{
    const fs::path part = fs::path(file).concat(".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            return part.string() + ": " + std::strerror(errno);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            const std::string reason = std::strerror(errno);
            std::error_code ignored;
            fs::remove(part, ignored);
            return part.string() + ": " + reason;
        }
    }
    std::error_code error;
    fs::rename(part, file, error);
    if (error) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return file.string() + ": " + error.message();
    }
    return {};
}

} // namespace gatecalc::cli
