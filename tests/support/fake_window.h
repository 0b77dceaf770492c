/*
 * Stands in for the user interface: the code under test reads its inputs from plain members that a
 * test sets beforehand, and its outputs end up in members the test inspects afterwards. Result
 * changes, repaints, cursor changes and messages also append a line to one shared log, so their
 * relative order can be checked. Reads leave no trace in the log.
 */
#pragma once

// A front end for the Calculate command that records every call in order.

#include "calculate.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gatecalc::testing {

class FakeWindow : public WindowServices {
public:
    FakeWindow()
    {
        fields_ = {{InputField::Crystal, "10"}, {InputField::If, "10"}, {InputField::Expected, "1000000"},
            {InputField::Observed, "1000000"}, {InputField::ExpectedU, "1000000"}, {InputField::ObservedU, "1000000"},
            {InputField::Predivider, "1"}};
    }

    std::map<InputField, std::string> fields_;
    int row = 0;
    char decimalSymbol = '.';
    Cursor cursor = Cursor::Normal;
    // "old" marks a field not yet written, which differs from one that was cleared to empty text.
    std::array<std::string, 5> results{"old", "old", "old", "old", "old"};
    std::vector<std::string> log;
    // The result fields (T1, T2, T3, T4, Z) at each repaint that shows found
    // values: one entry per pass that found a solution, in order.
    std::vector<std::array<std::string, 5>> shownPasses;

    void Set(InputField field, std::string text) { fields_[field] = std::move(text); }
    std::string Result(ResultField field) const { return results[static_cast<std::size_t>(field)]; }
    std::string Results() const
    {
        return results[0] + " " + results[1] + " " + results[2] + " " + results[3] + " " + results[4];
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        // Only entries that begin with the prefix count; its 9 characters are cut off, so
        // "message: Done" yields "Done".
        for (const std::string& entry : log)
            if (entry.rfind("message: ", 0) == 0)
                messages.push_back(entry.substr(9));
        return messages;
    }

    // at() throws std::out_of_range for a field absent from the map instead of supplying empty
    // text.
    std::string FieldText(InputField field) const override { return fields_.at(field); }
    int SelectedRow() const override { return row; }
    void SetResultField(ResultField field, std::string_view text) override
    {
        results[static_cast<std::size_t>(field)] = std::string(text);
        // Indexed by the enumerator's value, so the order here must match ResultField, as must the
        // slots of results.
        static constexpr const char* kNames[] = {"T1", "T2", "T3", "T4", "Z"};
        log.push_back(std::string(kNames[static_cast<std::size_t>(field)]) + "=" + std::string(text));
    }
    // A repaint notes which include files exist and their sizes at that moment.
    void Repaint() override
    {
        // T1 alone decides whether a solution is showing, so a repaint while it is empty or still
        // "old" adds no pass.
        if (!results[0].empty() && results[0] != "old")
            shownPasses.push_back(results);
        std::string entry = "repaint";
        for (const char* name :
            {"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc", "t1234lcd.inc", "z4lcd.inc"}) {
            // The error_code overload keeps a missing file from throwing; that name is simply left
            // out, giving for example "repaint iftable.inc:120". Names resolve against the current
            // directory.
            std::error_code error;
            const auto size = std::filesystem::file_size(name, error);
            if (!error)
                entry += std::string(" ") + name + ":" + std::to_string(size);
        }
        log.push_back(entry);
    }
    Cursor CurrentCursor() const override { return cursor; }
    void SetCursor(Cursor shape) override
    {
        cursor = shape;
        log.push_back(shape == Cursor::Hourglass ? "cursor hourglass" : "cursor normal");
    }
    void ShowMessage(std::string_view text) override { log.push_back("message: " + std::string(text)); }
    char DecimalSymbol() const override { return decimalSymbol; }
};

} // namespace gatecalc::testing
