#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace gatecalc {

// The ways a calculation can fail while computing or writing. A failure ends
// the running command at once; the front end shows its text.
enum class FailureKind {
    Conversion,
    IntegerOverflow,
    RangeCheck,
    InvalidOperation,
    FloatOverflow,
    InputOutput,
};

class CalcFailure : public std::exception {
public:
    CalcFailure(FailureKind kind, std::string text)
        : kind_(kind)
        , text_(std::move(text))
    {
    }

    static CalcFailure Conversion(std::string_view fieldText);
    static CalcFailure IntegerOverflow();
    static CalcFailure RangeCheck();
    static CalcFailure InvalidOperation();
    static CalcFailure FloatOverflow();
    static CalcFailure InputOutput(int systemError);

    FailureKind kind() const noexcept { return kind_; }
    const std::string& text() const noexcept { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    FailureKind kind_;
    std::string text_;
};

// The failure box's wording: the text plus a closing "." unless it is empty
// or already ends in a character whose code is at most that of ".".
std::string FailureMessageText(std::string_view text);

} // namespace gatecalc
