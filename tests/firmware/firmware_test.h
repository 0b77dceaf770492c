#pragma once

#include "scratch_folder.h"
#include "toolchain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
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
        folder_.emplace("gatecalc-firmware-");
        ASSERT_EQ(folder_->Failure(), "");
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_->Path());
    }

    void TearDown() override
    {
        if (!folder_ || folder_->Path().empty())
            return;
        std::filesystem::current_path(previousDir_);
        if (this->HasFailure()) {
            std::cout << "firmware files kept in " << folder_->Path().string() << "\n";
            folder_->Keep();
        }
        folder_.reset();
    }

    const std::filesystem::path& WorkDir() const { return folder_->Path(); }

private:
    std::optional<ScratchFolder> folder_;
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
