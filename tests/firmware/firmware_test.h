#pragma once

#include "toolchain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gatecalc::firmware {

// A test that needs gpasm and gpsim: skipped where they are missing, run in
// a fresh directory of its own (the calculator writes its include files into
// the current directory). The directory is kept when the test fails.
template <typename Base> class InFirmwareFolder : public Base {
protected:
    void SetUp() override
    {
        for (const char* program : {"gpasm", "gpsim"}) {
            if (cli::FindProgram(program).empty())
                GTEST_SKIP() << program << " is not installed (package gputils / gpsim)";
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "gatecalc-firmware-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        workDir_ = pattern;
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(workDir_);
    }

    void TearDown() override
    {
        if (workDir_.empty())
            return;
        std::filesystem::current_path(previousDir_);
        if (this->HasFailure())
            std::cout << "firmware files kept in " << workDir_ << "\n";
        else
            std::filesystem::remove_all(workDir_);
    }

    const std::filesystem::path& WorkDir() const { return workDir_; }

private:
    std::filesystem::path workDir_;
    std::filesystem::path previousDir_;
};

template <typename Param> using FirmwareTest = InFirmwareFolder<::testing::TestWithParam<Param>>;
using FirmwareFolderTest = InFirmwareFolder<::testing::Test>;

// Names an instantiated case after the name member of its parameter.
struct CaseName {
    template <typename Param> std::string operator()(const ::testing::TestParamInfo<Param>& testCase) const
    {
        return testCase.param.name;
    }
};

} // namespace gatecalc::firmware
