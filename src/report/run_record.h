#pragma once

#include "calculate.h"

#include <string>
#include <string_view>
#include <vector>

namespace gatecalc::report {

// What a run searched and wrote, in order, for the JSON report and --explain.
class RunRecord final : public CalcObserver {
public:
    void PassSearched(const PassRecord& pass) override { passes_.push_back(pass); }
    void FileWritten(std::string_view name) override { files_.emplace_back(name); }

    const std::vector<PassRecord>& Passes() const { return passes_; }
    const std::vector<std::string>& Files() const { return files_; }

private:
    std::vector<PassRecord> passes_;
    std::vector<std::string> files_;
};

} // namespace gatecalc::report
