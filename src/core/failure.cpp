#include "failure.h"

#include <cerrno>

namespace gatecalc {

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
        text = "I/O error " + std::to_string(systemError);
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
