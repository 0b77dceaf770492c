#pragma once

#include "require.h"

#include "calculate.h"

#include <array>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace gatecalc::fuzz {

inline constexpr std::array<InputField, 7> kInputFields = {InputField::Crystal, InputField::If, InputField::Expected,
    InputField::Observed, InputField::ExpectedU, InputField::ObservedU, InputField::Predivider};
inline constexpr std::array<const char*, 3> kConstantsFiles = {"t1234led.inc", "t123uled.inc", "t1234lcd.inc"};

// What a window holds for one run of the Calculate command.
struct WindowInput {
    int row = 0;
    char decimalSymbol = '.';
    std::array<std::string, kInputFields.size()> fields; // in the order of kInputFields
};

// The size of each constants file when found values were first shown; -1
// where the file did not exist.
struct Display {
    std::size_t messagesBefore;
    std::array<long long, kConstantsFiles.size()> constantsSizes;
};

// A window that answers from a WindowInput and records what the command did.
class FakeWindow final : public WindowServices {
public:
    explicit FakeWindow(const WindowInput& input)
        : input_(input)
    {
    }

    std::string FieldText(InputField field) const override { return input_.fields[static_cast<std::size_t>(field)]; }
    int SelectedRow() const override { return input_.row; }

    void SetResultField(ResultField field, std::string_view text) override
    {
        if (field == ResultField::T1 && !text.empty())
            displays.push_back({messages.size(), ConstantsSizes()});
        results[static_cast<std::size_t>(field)] = text;
    }

    void Repaint() override { ++repaints; }
    Cursor CurrentCursor() const override { return cursor; }
    void SetCursor(Cursor shape) override { cursor = shape; }

    void ShowMessage(std::string_view text) override
    {
        Require(cursor == Cursor::Hourglass, "messages are shown before the cursor is restored");
        messages.emplace_back(text);
    }

    char DecimalSymbol() const override { return input_.decimalSymbol; }

    std::array<std::string, 5> results; // indexed by ResultField
    std::vector<std::string> messages;
    std::vector<Display> displays;
    Cursor cursor = Cursor::Normal;
    int repaints = 0;

private:
    static std::array<long long, kConstantsFiles.size()> ConstantsSizes()
    {
        std::array<long long, kConstantsFiles.size()> sizes{};
        for (std::size_t i = 0; i < kConstantsFiles.size(); ++i) {
            struct stat info { };
            sizes[i] = ::stat(kConstantsFiles[i], &info) == 0 ? static_cast<long long>(info.st_size) : -1;
        }
        return sizes;
    }

    const WindowInput& input_;
};

} // namespace gatecalc::fuzz
