// Reading the template from arbitrary text: the lines split as the format's rules say; a file
// of 62 lines or more within the bounds is read into records 1 to 62 exactly, any other is
// refused with FileError naming the file; the records written back as a file are the lines
// with CR LF.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "fuzz/template_input.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;

class ScratchTemplate {
  public:
    ScratchTemplate()
        : path_(ScratchFolder() /
                ("wendalux-fuzz-template-" + std::to_string(::getpid()) + ".txt")) {}
    ~ScratchTemplate() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& Write(std::string_view text) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        FUZZ_REQUIRE(file != nullptr);
        FUZZ_REQUIRE(std::fwrite(text.data(), 1, text.size(), file) == text.size());
        FUZZ_REQUIRE(std::fclose(file) == 0);
        return path_;
    }

  private:
    std::filesystem::path path_;
};

void CheckReadTemplate(std::string_view text, const std::vector<std::string>& lines) {
    static const ScratchTemplate scratch;
    const std::filesystem::path& path = scratch.Write(text);
    TemplateRecords read;
    try {
        read = ReadTemplate(path);
    } catch (const FileError& error) {
        // too few lines, or a file or line beyond its bound
        const bool longLine = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.size() > kMaxRecordChars;
        });
        FUZZ_REQUIRE(lines.size() < kTemplateRecordCount || longLine ||
                     text.size() > kMaxHexFileBytes);
        FUZZ_REQUIRE(error.path() == path);
        return;
    }
    FUZZ_REQUIRE(lines.size() == kTemplateRecordCount && text.size() <= kMaxHexFileBytes);
    FUZZ_REQUIRE(std::equal(read.begin(), read.end(), lines.begin(), lines.end()));
}

void CheckHexFileBytes(const TemplateRecords& records) {
    const std::vector<std::string> list(records.begin(), records.end());
    FUZZ_REQUIRE(HexFileBytes(records) == test_support::JoinRecords(list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TemplateInput input = ConsumeTemplateInput(data, size);
    const std::vector<std::string> lines = SplitLines(input.Text, kTemplateRecordCount);
    FUZZ_REQUIRE(lines == ModelLines(input.Text, kTemplateRecordCount));
    CheckReadTemplate(input.Text, lines);
    CheckHexFileBytes(input.Records);
    return 0;
}
