/*
 * Turns a skeleton's name into a gpasm run in the current directory, and sums up the resulting
 * assembly as a yes or no and as text for a failure report.
 */
#include "toolchain.h"

namespace gatecalc::firmware {

namespace fs = std::filesystem;

fs::path SkeletonPath(const std::string& skeleton)
{
    return fs::path(GATECALC_FIRMWARE_DIR) / (skeleton + ".asm");
}

cli::AssembleRequest SkeletonRequest(const std::string& skeleton, const std::vector<std::string>& defines)
{
    // The current directory is read at each call, so change to the test's folder first.
    return {SkeletonPath(skeleton), {fs::current_path()}, "", defines};
}

cli::Assembly AssembleSkeleton(const std::string& skeleton, const std::vector<std::string>& defines)
{
    return cli::Assemble(cli::FindProgram("gpasm"), SkeletonRequest(skeleton, defines), fs::current_path());
}

bool Clean(const cli::Assembly& assembly)
{
    return assembly.Succeeded() && assembly.Complaints().empty();
}

std::string Report(const cli::Assembly& assembly)
{
    return "gpasm exit code " + std::to_string(assembly.gpasm.exitCode) + ", output:\n" + assembly.gpasm.output;
}

} // namespace gatecalc::firmware
