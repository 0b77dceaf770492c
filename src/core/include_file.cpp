#include "include_file.h"

#include "failure.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace gatecalc {

IncludeFile::IncludeFile(const std::string& name)
    : fd_(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
    if (fd_ < 0)
        throw CalcFailure::InputOutput(errno);
}

IncludeFile::~IncludeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void IncludeFile::Write(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd_);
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
    if (::close(fd) != 0 && errno != EINTR)
        throw CalcFailure::InputOutput(errno);
}

void WriteWholeFile(const std::string& name, std::string_view text)
{
    IncludeFile file(name);
    file.Write(text);
    file.Close();
}

} // namespace gatecalc
