// Checks the generated object code with tools that nobody on this project wrote: srec_cat reads
// it as Intel HEX, and gpdasm's disassembly shows the intended instructions at the template's
// placeholder addresses and no other change.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "core/settings_file.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using namespace test_support;

const std::filesystem::path kData = WENDALUX_DATA_DIR;

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Instruction {
    unsigned Word = 0;
    std::string Mnemonic;
    unsigned Operand = 0;  // the first operand, where there is one
};

// gpdasm lines read "addr:  word  mnemonic operands".
std::map<unsigned, Instruction> Disassemble(const std::filesystem::path& hexFile) {
    const CommandResult run = RunCommand("gpdasm -p p10f206 " + Quoted(hexFile.string()));
    EXPECT_EQ(run.Status, 0) << run.Output;
    const std::string& text = run.Output;
    std::map<unsigned, Instruction> program;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, word, mnemonic, operand;
        if (!(fields >> address >> word >> mnemonic) || address.back() != ':') {
            continue;
        }
        fields >> operand;
        Instruction instruction{static_cast<unsigned>(std::stoul(word, nullptr, 16)), mnemonic, 0};
        if (operand.rfind("0x", 0) == 0) {
            instruction.Operand = static_cast<unsigned>(std::stoul(operand, nullptr, 16));
        }
        program[static_cast<unsigned>(std::stoul(address, nullptr, 16))] = instruction;
    }
    return program;
}

// Word addresses of a template record: its byte address over two, for its byte count over two.
std::vector<unsigned> WordAddressesOf(const std::string& record) {
    const unsigned count = static_cast<unsigned>(std::stoul(record.substr(1, 2), nullptr, 16));
    const unsigned address = static_cast<unsigned>(std::stoul(record.substr(3, 4), nullptr, 16));
    std::vector<unsigned> words;
    for (unsigned i = 0; i < count / 2; ++i) {
        words.push_back(address / 2 + i);
    }
    return words;
}

std::vector<unsigned> FindInRecords(const TemplateRecords& records, int first, int last,
                                    const std::map<unsigned, Instruction>& program, unsigned word) {
    std::vector<unsigned> found;
    for (int n = first; n <= last; ++n) {
        for (unsigned address : WordAddressesOf(records[n])) {
            const auto at = program.find(address);
            if (at != program.end() && at->second.Word == word) {
                found.push_back(address);
            }
        }
    }
    return found;
}

class IndependentChecks : public testing::Test {
  protected:
    void SetUp() override {
        if (!HaveTool("gpdasm") || !HaveTool("srec_cat")) {
            GTEST_SKIP() << "gpdasm (gputils) and srec_cat (srecord) are needed; "
                            "scripts/install-deps.sh installs them";
        }
        records = ReadTemplate(kData / "Wendalux.txt");
    }

    // The sample directory's usual course with the identification switched on.
    std::filesystem::path GenerateSample(const TemporaryFolder& folder) {
        ImageInputs inputs = InputsFromSettings(LoadSettings(kData / "init.txt"));
        inputs.IdentEnabled = true;
        const auto output = folder / "Wendalux.hex";
        WriteImageFile(output, GenerateImage(inputs, records, kData / "Wendalux.txt").Records);
        return output;
    }

    TemplateRecords records{};
};

TEST_F(IndependentChecks, SrecCatReadsTheOutputWithoutChecksumError) {
    TemporaryFolder folder;
    const auto output = GenerateSample(folder);
    const CommandResult accepted =
        RunCommand("srec_cat " + Quoted(output.string()) + " -intel -o /dev/null");
    EXPECT_EQ(accepted.Status, 0) << accepted.Output;

    // a corrupted checksum is noticed, so the check above means something
    std::string bytes = ReadBytes(output);
    bytes[bytes.find("\r\n") - 1] ^= 1;
    WriteBytes(folder / "broken.hex", bytes);
    const CommandResult refused =
        RunCommand("srec_cat " + Quoted((folder / "broken.hex").string()) + " -intel -o /dev/null");
    EXPECT_NE(refused.Status, 0);
}

TEST_F(IndependentChecks, PatchedWordsDecodeToTheIntendedInstructionsAndNothingElseChanged) {
    TemporaryFolder folder;
    const auto output = GenerateSample(folder);
    const auto templateCopy = folder / "template.hex";
    WriteBytes(templateCopy, ReadBytes(kData / "Wendalux.txt"));
    const auto before = Disassemble(templateCopy);
    const auto after = Disassemble(output);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());

    std::map<unsigned, std::pair<std::string, unsigned>> expected;  // address -> instruction
    const std::vector<unsigned> synthesizer = {0x00, 0x0F, 0x50, 0xFE, 0x56, 0x03, 0x00};
    std::vector<unsigned> placeholders = FindInRecords(records, 52, 55, before, 0xCFF);
    ASSERT_EQ(placeholders.size(), synthesizer.size());
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        expected[placeholders[i]] = {"movlw", synthesizer[i]};
    }
    const std::vector<unsigned> ident = {0xAB, 0x8A, 0xB8, 0xAB, 0x80, 0xE2, 0x2A, 0x38};
    const std::vector<unsigned> slots = FindInRecords(records, 3, 10, before, 0x800);
    ASSERT_GE(slots.size(), 64u);
    for (std::size_t i = 0; i < ident.size(); ++i) {
        expected[slots[i]] = {"retlw", ident[i]};
    }
    for (unsigned switchWord : {0xA66u, 0xA57u}) {
        const auto found = FindInRecords(records, 12, 12, before, switchWord);
        ASSERT_EQ(found.size(), 1u);
        expected[found[0]] = {"nop", 0};
    }

    for (const auto& [address, instruction] : before) {
        const Instruction& patched = after.at(address);
        const auto want = expected.find(address);
        if (want == expected.end()) {
            EXPECT_EQ(patched.Word, instruction.Word) << std::hex << "word at 0x" << address;
            continue;
        }
        EXPECT_EQ(patched.Mnemonic, want->second.first) << std::hex << "at 0x" << address;
        if (want->second.first != "nop") {
            EXPECT_EQ(patched.Operand, want->second.second) << std::hex << "at 0x" << address;
        }
    }
}

}  // namespace
}  // namespace wendalux
