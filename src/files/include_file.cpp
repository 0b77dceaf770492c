#include "include_file.h"

#include "failure.h"

#include <cerrno>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace gatecalc {

namespace {

// The few file calls the include files need, on POSIX and on the Windows C
// runtime. Windows opens in binary mode, so CR LF is written as it stands.
#ifdef _WIN32
int OpenForWriting(const std::string& name)
{
    return ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long WriteSome(int fd, std::string_view text)
{
    constexpr std::size_t kMaxChunk = 1U << 30;
    return ::_write(fd, text.data(), static_cast<unsigned int>(text.size() < kMaxChunk ? text.size() : kMaxChunk));
}

int CloseFile(int fd)
{
    return ::_close(fd);
}
#else
#ifdef __EMSCRIPTEN__
// A program under node links node's own file calls in place of emscripten's
// (src/node), and the page the page's folder (src/web); elsewhere these stay
// null.
extern "C" int gatecalc_host_open_for_writing(const char* name) __attribute__((weak));
extern "C" long gatecalc_host_write(int fd, const char* data, std::size_t size) __attribute__((weak));
extern "C" int gatecalc_host_close(int fd) __attribute__((weak));
#endif

int OpenForWriting(const std::string& name)
{
#ifdef __EMSCRIPTEN__
    if (gatecalc_host_open_for_writing != nullptr)
        return gatecalc_host_open_for_writing(name.c_str());
#endif
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long WriteSome(int fd, std::string_view text)
{
#ifdef __EMSCRIPTEN__
    if (gatecalc_host_write != nullptr)
        return gatecalc_host_write(fd, text.data(), text.size());
#endif
    return static_cast<long>(::write(fd, text.data(), text.size()));
}

int CloseFile(int fd)
{
#ifdef __EMSCRIPTEN__
    if (gatecalc_host_close != nullptr)
        return gatecalc_host_close(fd);
#endif
    return ::close(fd);
}
#endif

} // namespace

IncludeFile::IncludeFile(const std::string& name)
    : fd_(OpenForWriting(name))
{
    if (fd_ < 0)
        throw CalcFailure::InputOutput(errno);
}

IncludeFile::~IncludeFile()
{
    if (fd_ >= 0)
        CloseFile(fd_);
}

void IncludeFile::Write(std::string_view text)
{
    while (!text.empty()) {
        const long written = WriteSome(fd_, text);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            CloseFile(fd_);
            fd_ = -1;
            throw CalcFailure::InputOutput(error);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void IncludeFile::Close()
{
    const int fd = fd_;
    fd_ = -1;
    if (CloseFile(fd) != 0 && errno != EINTR)
        throw CalcFailure::InputOutput(errno);
}

void WriteWholeFile(const std::string& name, std::string_view text)
{
    IncludeFile file(name);
    file.Write(text);
    file.Close();
}

} // namespace gatecalc
