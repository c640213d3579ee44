#include "core/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/errors.h"
#include "core/write_faults.h"
#include "tests/support/test_support.h"

namespace wendalux {
namespace {

using test_support::CountEntries;
using test_support::ReadBytes;
using test_support::TemporaryFolder;
using test_support::WriteBytes;

TEST(SplitLines, AcceptsEveryLineEnd) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd", 10), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n", 10), (Lines{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n", 10), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines("\n\r", 10), (Lines{"", ""}));
    EXPECT_EQ(SplitLines("", 10), Lines{});
    EXPECT_EQ(SplitLines("a\nb\nc", 2), (Lines{"a", "b"}));
    EXPECT_EQ(SplitLines(std::string("a\0b\n", 4), 10), (Lines{std::string("a\0b", 3)}));
}

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const auto target = folder / "Wendalux.hex";
    WriteBytes(target, "old");
    WriteFileAtomically(target, "new content\r\n");
    EXPECT_EQ(ReadBytes(target), "new content\r\n");
    EXPECT_EQ(CountEntries(folder.path()), 1u);
}

TEST(AtomicWrite, AFailureAtAnyStepKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const auto target = folder / "Wendalux.hex";
    const std::string content(1000, 'x');  // several write steps
    const int steps = CountAtomicWriteSteps(content);
    ASSERT_GE(steps, 7);
    for (int step = 1; step <= steps; ++step) {
        WriteBytes(target, "earlier");
        SetWriteFaultInjection({step, ENOSPC});
        try {
            WriteFileAtomically(target, content);
            ADD_FAILURE() << "step " << step << " did not fail";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find("kein Platz"), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos);
        }
        SetWriteFaultInjection({});
        EXPECT_EQ(ReadBytes(target), "earlier") << "step " << step;
        EXPECT_EQ(CountEntries(folder.path()), 1u) << "step " << step;
    }
    SetWriteFaultInjection({steps + 1, EIO});
    WriteFileAtomically(target, content);  // one step too far: nothing fails
    SetWriteFaultInjection({});
    EXPECT_EQ(ReadBytes(target), content);
}

// Two files written together: a failure at any step, the second rename included, leaves both
// targets with their earlier content (or absent, where they were) and nothing beside them.
TEST(AtomicWriteOfASet, BothFilesOrNeither) {
    TemporaryFolder folder;
    const auto hex = folder / "Wendalux.hex";
    const auto wav = folder / "kennung.wav";
    const std::string hexContent(600, 'h');
    const std::string wavContent(300, 'w');
    const PendingFile files[] = {{hex, hexContent}, {wav, wavContent}};
    // open, writes, flush and close of each file, then the two renames
    const int steps =
        (CountAtomicWriteSteps(hexContent) - 1) + (CountAtomicWriteSteps(wavContent) - 1) + 2;
    for (const bool wavExisted : {true, false}) {
        for (int step = 1; step <= steps; ++step) {
            WriteBytes(hex, "earlier hex");
            std::filesystem::remove(wav);
            if (wavExisted) {
                WriteBytes(wav, "earlier wav");
            }
            SetWriteFaultInjection({step, EIO});
            EXPECT_THROW(WriteFilesAtomically(files), FileError) << "step " << step;
            SetWriteFaultInjection({});
            EXPECT_EQ(ReadBytes(hex), "earlier hex") << "step " << step;
            EXPECT_EQ(std::filesystem::exists(wav), wavExisted) << "step " << step;
            if (wavExisted) {
                EXPECT_EQ(ReadBytes(wav), "earlier wav") << "step " << step;
            }
            EXPECT_EQ(CountEntries(folder.path()), wavExisted ? 2u : 1u) << "step " << step;
        }
        WriteFilesAtomically(files);
        EXPECT_EQ(ReadBytes(hex), hexContent);
        EXPECT_EQ(ReadBytes(wav), wavContent);
        EXPECT_EQ(CountEntries(folder.path()), 2u);
    }
    // A second file that cannot be created at all: the first keeps its earlier content.
    WriteBytes(hex, "earlier hex");
    const PendingFile intoMissingFolder[] = {{hex, hexContent},
                                             {folder / "missing" / "k.wav", wavContent}};
    EXPECT_THROW(WriteFilesAtomically(intoMissingFolder), FileError);
    EXPECT_EQ(ReadBytes(hex), "earlier hex");
    EXPECT_EQ(CountEntries(folder.path()), 2u);
}

TEST(AtomicWrite, RefusesReadOnlyTargetsReadOnlyFoldersAndFolderTargets) {
    TemporaryFolder folder;
    const auto target = folder / "init.txt";
    WriteBytes(target, "keep");
    namespace fs = std::filesystem;
    fs::permissions(target,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(WriteFileAtomically(target, "new"), FileError);
    EXPECT_EQ(ReadBytes(target), "keep");
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);

    fs::permissions(folder.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    try {
        WriteFileAtomically(target, "new");
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("Verzeichnis"), std::string::npos);
    }
    fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(target), "keep");

    const auto folderTarget = folder / "Wendalux.hex";
    fs::create_directory(folderTarget);
    EXPECT_THROW(WriteFileAtomically(folderTarget, "x"), FileError);
    EXPECT_TRUE(fs::is_directory(folderTarget));
    EXPECT_EQ(CountEntries(folder.path()), 2u);
}

TEST(ReadFile, NamesTheFileAndTheReason) {
    TemporaryFolder folder;
    try {
        ReadFileBytes(folder / "missing.txt", 1000);
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("nicht gefunden"), std::string::npos);
    }
    try {
        ReadFileBytes(folder.path(), 1000);
        ADD_FAILURE();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("Verzeichnis"), std::string::npos);
    }
}

TEST(ReadFile, RefusesAFileBeyondTheBoundNamingFileAndBound) {
    TemporaryFolder folder;
    const auto path = folder / "data.txt";
    constexpr std::size_t kBound = 1000;
    WriteBytes(path, std::string(kBound, 'x'));
    EXPECT_EQ(ReadFileBytes(path, kBound).size(), kBound);
    WriteBytes(path, "");
    EXPECT_EQ(ReadFileBytes(path, kBound), "");

    std::vector<std::filesystem::path> refused = {path};
    if (std::filesystem::exists("/dev/zero")) {
        refused.emplace_back("/dev/zero");  // never ends: must be refused after kBound + 1 bytes
    }
    WriteBytes(path, std::string(kBound + 1, 'x'));
    for (const auto& file : refused) {
        try {
            ReadFileBytes(file, kBound);
            ADD_FAILURE() << file;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos);
            EXPECT_NE(std::string(error.what()).find("höchstens 1000 Bytes"), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace wendalux
