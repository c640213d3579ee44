#include "core/file_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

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

namespace fs = std::filesystem;

// Every entry below folder: a link as where it leads, a file as its content.
std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else {
            entries[name] = entry.is_directory() ? "<dir>" : ReadBytes(entry.path());
        }
    }
    return entries;
}

fs::perms ModeOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

// A programmer's folder holding the image, and a working folder whose Wendalux.hex links to it.
struct LinkedTarget {
    TemporaryFolder Root;
    fs::path Programmer = Root / "programmer";
    fs::path Target = Programmer / "Wendalux.hex";
    fs::path Work = Root / "work";
    fs::path Link = Work / "Wendalux.hex";

    explicit LinkedTarget(const fs::path& linkText) {
        fs::create_directory(Programmer);
        fs::create_directory(Work);
        fs::create_symlink(linkText, Link);
    }
};

TEST(AtomicWrite, WritesTheTargetOfALinkAndKeepsItsModeAndOwner) {
    // A relative link, an absolute one and a link to a link all lead to the same file.
    for (const char* how : {"relative", "absolute", "chain"}) {
        LinkedTarget files("../programmer/Wendalux.hex");
        if (std::string(how) != "relative") {
            fs::remove(files.Link);
            if (std::string(how) == "absolute") {
                fs::create_symlink(files.Target, files.Link);
            } else {
                fs::create_symlink(files.Target, files.Work / "between");
                fs::create_symlink("between", files.Link);
            }
        }
        WriteBytes(files.Target, "earlier");
        fs::permissions(files.Target, fs::perms::owner_read | fs::perms::owner_write);
        const fs::path linkText = fs::read_symlink(files.Link);

        WriteFileAtomically(files.Link, "new image");
        EXPECT_TRUE(fs::is_symlink(files.Link)) << how;
        EXPECT_EQ(fs::read_symlink(files.Link), linkText) << how;
        EXPECT_EQ(ReadBytes(files.Target), "new image") << how;
        EXPECT_EQ(ModeOf(files.Target), fs::perms::owner_read | fs::perms::owner_write) << how;
        EXPECT_EQ(CountEntries(files.Programmer), 1u) << how << ": nothing left beside it";
    }

    // A mode wider than the writer's umask allows is kept too, and so is the owner where the
    // writer may give a file away (root).
    TemporaryFolder folder;
    const auto target = folder / "init.txt";
    WriteBytes(target, "earlier");
    fs::permissions(target, fs::perms::all);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4321), 0);
    }
    WriteFileAtomically(target, "new");
    EXPECT_EQ(ModeOf(target), fs::perms::all);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, root ? 4321u : ::geteuid());
}

TEST(AtomicWrite, ASetThroughALinkIsWrittenWholeOrNotAtAll) {
    LinkedTarget files("../programmer/Wendalux.hex");
    WriteBytes(files.Target, "earlier hex");
    const auto wav = files.Work / "kennung.wav";
    const std::string hexContent(100, 'h');
    const std::string wavContent(100, 'w');
    const PendingFile set[] = {{files.Link, hexContent}, {wav, wavContent}};
    const int lastRename =
        (CountAtomicWriteSteps(hexContent) - 1) + (CountAtomicWriteSteps(wavContent) - 1) + 2;
    SetWriteFaultInjection({lastRename, EIO});
    EXPECT_THROW(WriteFilesAtomically(set), FileError);
    SetWriteFaultInjection({});
    EXPECT_EQ(ReadBytes(files.Target), "earlier hex");
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_EQ(CountEntries(files.Programmer), 1u);
    EXPECT_TRUE(fs::is_symlink(files.Link));

    WriteFilesAtomically(set);
    EXPECT_EQ(ReadBytes(files.Target), hexContent);
    EXPECT_EQ(ReadBytes(wav), wavContent);
    EXPECT_TRUE(fs::is_symlink(files.Link));
}

// A link that leads nowhere, round in a circle, or into a folder that cannot be written: a
// message that names the link (and where it leads), and nothing changed, in a set too.
TEST(AtomicWrite, RefusesALinkItCannotWriteThroughAndChangesNothing) {
    struct Case {
        const char* Name;
        const char* Mentions;
    } cases[] = {
        {"dangling", "dieses Ziel gibt es nicht"},
        {"loop", "lässt sich nicht auflösen (zu viele"},
        {"read-only folder", "schreibgeschützt"},
    };
    for (const Case& c : cases) {
        LinkedTarget files("../programmer/Wendalux.hex");
        const std::string name = c.Name;
        if (name == "loop") {
            fs::remove(files.Link);
            fs::create_symlink("other.hex", files.Link);
            fs::create_symlink("Wendalux.hex", files.Work / "other.hex");
        } else if (name == "read-only folder") {
            WriteBytes(files.Target, "earlier");
            fs::permissions(
                files.Programmer,
                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
        }
        const auto before = Listing(files.Root.path());
        const auto wav = files.Work / "kennung.wav";
        const PendingFile set[] = {{wav, "wav"}, {files.Link, "hex"}};
        for (const bool asSet : {false, true}) {
            try {
                if (asSet) {
                    WriteFilesAtomically(set);
                } else {
                    WriteFileAtomically(files.Link, "hex");
                }
                ADD_FAILURE() << c.Name << ": written";
            } catch (const FileError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(QuotePath(files.Link)), std::string::npos) << message;
                EXPECT_NE(message.find(c.Mentions), std::string::npos) << message;
                EXPECT_EQ(error.path(), files.Link);
            }
            EXPECT_TRUE(fs::is_symlink(files.Link)) << c.Name;
            EXPECT_EQ(Listing(files.Root.path()), before) << c.Name;
        }
        fs::permissions(files.Programmer, fs::perms::owner_all, fs::perm_options::add);
    }
}

// Two names of one file are the same identity, whether the file exists or not yet; another
// file is not, even where a hard link or the same name in another folder might mislead.
TEST(FileIdentity, NamesOfOneFileAreOneIdentity) {
    TemporaryFolder folder;
    fs::create_directory(folder / "sub");
    WriteBytes(folder / "a.txt", "a");
    WriteBytes(folder / "sub" / "a.txt", "other");
    fs::create_symlink("a.txt", folder / "link.txt");
    fs::create_hard_link(folder / "a.txt", folder / "hard.txt");
    const FileIdentity a = IdentityOf(folder / "a.txt");
    EXPECT_TRUE(a.Exists);
    EXPECT_EQ(IdentityOf(folder / "link.txt"), a);
    EXPECT_EQ(IdentityOf(folder / "hard.txt"), a);
    EXPECT_EQ(IdentityOf(folder / "sub" / ".." / "a.txt"), a);
    EXPECT_FALSE(IdentityOf(folder / "sub" / "a.txt") == a);

    const FileIdentity missing = IdentityOf(folder / "new.hex");
    EXPECT_FALSE(missing.Exists);
    EXPECT_EQ(IdentityOf(folder / "sub" / ".." / "new.hex"), missing);
    EXPECT_FALSE(IdentityOf(folder / "sub" / "new.hex") == missing);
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
