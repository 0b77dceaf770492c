// The generator's words held against gpasm: every instruction of the 14-bit
// core (option and tris too) assembled in one source, word by word equal to
// what Encode gives for it.

#include "gpsim_differential.h"
#include "gpsim_encoding.h"
#include "intel_hex.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {
namespace {

struct Written {
    Instruction instruction;
    const char* source;
};

const Written kInstructions[] = {
    {{Op::Addwf, 0x25, true}, "addwf 0x25,1"},
    {{Op::Andwf, 0x7F, false}, "andwf 0x7f,0"},
    {{Op::Clrf, 0x20, true}, "clrf 0x20"},
    {{Op::Clrw}, "clrw"},
    {{Op::Comf, 0x03, true}, "comf 0x03,1"},
    {{Op::Decf, 0x0A, false}, "decf 0x0a,0"},
    {{Op::Decfsz, 0x4F, true}, "decfsz 0x4f,1"},
    {{Op::Incf, 0x00, true}, "incf 0x00,1"},
    {{Op::Incfsz, 0x31, false}, "incfsz 0x31,0"},
    {{Op::Iorwf, 0x06, true}, "iorwf 0x06,1"},
    {{Op::Movf, 0x02, false}, "movf 0x02,0"},
    {{Op::Movwf, 0x04, true}, "movwf 0x04"},
    {{Op::Nop}, "nop"},
    {{Op::Rlf, 0x55, true}, "rlf 0x55,1"},
    {{Op::Rrf, 0x56, false}, "rrf 0x56,0"},
    {{Op::Subwf, 0x70, true}, "subwf 0x70,1"},
    {{Op::Swapf, 0x03, false}, "swapf 0x03,0"},
    {{Op::Xorwf, 0x7E, true}, "xorwf 0x7e,1"},
    {{Op::Bcf, 0x03, false, 5}, "bcf 0x03,5"},
    {{Op::Bsf, 0x0A, false, 4}, "bsf 0x0a,4"},
    {{Op::Btfsc, 0x20, false, 7}, "btfsc 0x20,7"},
    {{Op::Btfss, 0x7F, false, 0}, "btfss 0x7f,0"},
    {{Op::Addlw, 0, false, 0, 0xFE}, "addlw 0xfe"},
    {{Op::Andlw, 0, false, 0, 0x0F}, "andlw 0x0f"},
    {{Op::Call, 0, false, 0, 0, 0x7FF}, "call 0x7ff"},
    {{Op::Clrwdt}, "clrwdt"},
    {{Op::Goto, 0, false, 0, 0, 0x123}, "goto 0x123"},
    {{Op::Iorlw, 0, false, 0, 0x80}, "iorlw 0x80"},
    {{Op::Movlw, 0, false, 0, 0x55}, "movlw 0x55"},
    {{Op::Retfie}, "retfie"},
    {{Op::Retlw, 0, false, 0, 0xFF}, "retlw 0xff"},
    {{Op::Return}, "return"},
    {{Op::Sleep}, "sleep"},
    {{Op::Sublw, 0, false, 0, 0x01}, "sublw 0x01"},
    {{Op::Xorlw, 0, false, 0, 0xAA}, "xorlw 0xaa"},
    {{Op::Option}, "option"},
    {{Op::Tris, 0x06}, "tris 0x06"},
};

using EncodingAgainstGpasm = GpsimTest<::testing::Test>;

TEST_F(EncodingAgainstGpasm, EveryInstructionAsGpasmAssemblesIt)
{
    std::string source = "        list    p=16f628a\n        org     0\n";
    for (const Written& written : kInstructions)
        source += "        " + std::string(written.source) + "\n";
    source += "        end\n";
    const std::filesystem::path asmPath = Folder() / "instructions.asm";
    {
        std::ofstream out(asmPath, std::ios::binary);
        out << source;
    }
    const cli::ProgramRun gpasm = cli::RunProgram(
        Toolchain().gpasm, {"-o", (Folder() / "instructions.hex").string(), asmPath.string()}, Folder());
    ASSERT_EQ(gpasm.exitCode, 0) << gpasm.output;
    std::string failure;
    const std::optional<Program> program = cli::ReadIntelHex(ReadBytes(Folder() / "instructions.hex"), failure);
    ASSERT_TRUE(program) << failure;
    ASSERT_GE(program->words.size(), std::size(kInstructions));
    for (std::size_t i = 0; i < std::size(kInstructions); ++i)
        EXPECT_EQ(Encode(kInstructions[i].instruction), program->words[i]) << kInstructions[i].source;
}

} // namespace
} // namespace gatecalc::pic::gpsim
