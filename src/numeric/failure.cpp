#include "failure.h"

#include <array>
#include <cerrno>
#include <utility>

namespace gatecalc {

namespace {

#ifdef __EMSCRIPTEN__
// WebAssembly numbers the system's errors its own way; the failure text
// carries Linux's number, as every other POSIX build writes it.
int SystemErrorNumber(int error)
{
    constexpr std::array<std::pair<int, int>, 22> kLinuxNumbers{{
        {EIO, 5},
        {ENXIO, 6},
        {EBADF, 9},
        {EAGAIN, 11},
        {ENOMEM, 12},
        {EBUSY, 16},
        {EEXIST, 17},
        {EXDEV, 18},
        {ENODEV, 19},
        {EISDIR, 21},
        {EINVAL, 22},
        {ETXTBSY, 26},
        {EFBIG, 27},
        {ENOSPC, 28},
        {ESPIPE, 29},
        {EMLINK, 31},
        {EPIPE, 32},
        {ENOSYS, 38},
        {ENOTEMPTY, 39},
        {ELOOP, 40},
        {EOPNOTSUPP, 95},
        {EDQUOT, 122},
    }};
    for (const auto& [own, linuxNumber] : kLinuxNumbers) {
        if (own == error)
            return linuxNumber;
    }
    return error;
}
#else
int SystemErrorNumber(int error)
{
    return error;
}
#endif

} // namespace

CalcFailure CalcFailure::Conversion(std::string_view fieldText)
{
    std::string text = "'";
    text.append(fieldText).append("' is not a valid integer value");
    return {FailureKind::Conversion, std::move(text)};
}

CalcFailure CalcFailure::IntegerOverflow()
{
    return {FailureKind::IntegerOverflow, "Integer overflow"};
}

CalcFailure CalcFailure::RangeCheck()
{
    return {FailureKind::RangeCheck, "Range check error"};
}

CalcFailure CalcFailure::InvalidOperation()
{
    return {FailureKind::InvalidOperation, "Invalid floating point operation"};
}

CalcFailure CalcFailure::FloatOverflow()
{
    return {FailureKind::FloatOverflow, "Floating point overflow"};
}

CalcFailure CalcFailure::InputOutput(int systemError)
{
    std::string text;
    switch (systemError) {
    case ENOENT:
        text = "File not found";
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
        text = "Invalid filename";
        break;
    case EMFILE:
    case ENFILE:
        text = "Too many open files";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        text = "File access denied";
        break;
    default:
        text = "I/O error " + std::to_string(SystemErrorNumber(systemError));
        break;
    }
    return {FailureKind::InputOutput, std::move(text)};
}

std::string FailureMessageText(std::string_view text)
{
    std::string message(text);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

} // namespace gatecalc
