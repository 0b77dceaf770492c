#include "hex_file.h"

#include "scratch_registry.h"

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
    // FILE.part is entered as a scratch file while it is written, so that a
    // run ended by a signal removes it instead of leaving half a program.
    ScratchRegistry& registry = ScratchRegistry::Instance();
    const fs::path part = fs::path(file).concat(".part");
    std::ofstream out;
    std::string failure;
    const bool entered = registry.Enter([&] {
        out.open(part, std::ios::binary | std::ios::trunc);
        if (!out)
            failure = part.string() + ": " + std::strerror(errno);
        return out ? part : fs::path();
    });
    if (!entered)
        return part.string() + ": the run is being stopped";
    if (!failure.empty())
        return failure;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        failure = part.string() + ": " + std::strerror(errno);
        registry.Leave(part, true);
        return failure;
    }
    std::error_code error;
    fs::rename(part, file, error);
    registry.Leave(part, static_cast<bool>(error));
    return error ? file.string() + ": " + error.message() : std::string();
}

} // namespace gatecalc::cli
