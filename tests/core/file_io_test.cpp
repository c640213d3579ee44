#include "core/file_io.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

namespace {

// What stands at a path, as the tests below compare it before and after a refused write.
std::string KindAt(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return "none";
    }
    return S_ISDIR(status.st_mode)    ? "folder"
           : S_ISFIFO(status.st_mode) ? "fifo"
           : S_ISSOCK(status.st_mode) ? "socket"
           : S_ISCHR(status.st_mode)  ? "device"
           : S_ISLNK(status.st_mode)  ? "link"
                                      : "file";
}

// A socket bound to a path, closed again (the path stays).
void MakeSocketAt(const fs::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

}  // namespace

// A folder, a FIFO, a socket and a device (as root: a node like /dev/null) at the target, named
// directly or through a link: refused before anything is written, alone or in a set, with a
// message that says what stands there; the node stays what it was. (A rename over /dev/null
// would once have put a plain file in its place.)
TEST(AtomicWrite, RefusesAnythingButARegularFile) {
    TemporaryFolder folder;
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* Name;
        const char* Kind;
        const char* Says;
    } cases[] = {
        {"folder", "folder", "ein Ordner"},
        {"fifo", "fifo", "eine benannte Pipe (FIFO)"},
        {"socket", "socket", "ein Socket"},
        {"device", "device", "eine Gerätedatei"},
    };
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    MakeSocketAt(folder / "socket");
    if (root) {
        ASSERT_EQ(::mknod((folder / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }
    for (const Case& c : cases) {
        if (std::string(c.Kind) == "device" && !root) {
            continue;  // only root makes device nodes
        }
        fs::create_symlink(c.Name, folder / (std::string(c.Name) + ".link"));
        for (const std::string& name : {std::string(c.Name), std::string(c.Name) + ".link"}) {
            const std::size_t before = CountEntries(folder.path());
            const PendingFile set[] = {{folder / "Wendalux.hex", "hex"}, {folder / name, "x"}};
            for (const bool asSet : {false, true}) {
                try {
                    asSet ? WriteFilesAtomically(set) : WriteFileAtomically(folder / name, "x");
                    ADD_FAILURE() << name << " written";
                } catch (const FileError& error) {
                    EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos)
                        << error.what();
                }
                EXPECT_EQ(KindAt(folder / c.Name), c.Kind) << name;
                EXPECT_FALSE(fs::exists(folder / "Wendalux.hex")) << name;
                EXPECT_EQ(CountEntries(folder.path()), before) << name;
            }
            EXPECT_THROW(RequireWritable(folder / name), FileError) << name;
        }
    }
}

// Outputs are checked before any work: a missing folder, a read-only one and a link that leads
// nowhere are refused, and the check leaves nothing behind.
TEST(RequireWritable, RefusesWhatTheWriterWouldAndLeavesNothing) {
    TemporaryFolder folder;
    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_symlink("missing/x.vcd", folder / "dangling.vcd");
    for (const char* name : {"missing/x.vcd", "locked/x.vcd", "dangling.vcd"}) {
        EXPECT_THROW(RequireWritable(folder / name), FileError) << name;
    }
    RequireWritable(folder / "new.vcd");
    WriteBytes(folder / "old.vcd", "old");
    RequireWritable(folder / "old.vcd");
    EXPECT_EQ(ReadBytes(folder / "old.vcd"), "old");
    EXPECT_EQ(CountEntries(folder.path()), 3u);  // locked, dangling.vcd, old.vcd
    fs::permissions(folder / "locked", fs::perms::owner_all);
}

// The file systems of USB sticks (FAT, exFAT) have no hard links, and through FUSE no rename
// that refuses to replace: the write test build fails those calls as there. A set is still
// written whole or not at all (the earlier content kept as a copy), whichever step fails.
TEST(AtomicWriteWithoutHardLinks, ASetIsStillWrittenWholeOrNotAtAll) {
    TemporaryFolder folder;
    const auto hex = folder / "Wendalux.hex";
    const auto wav = folder / "kennung.wav";
    const std::string hexContent(600, 'h');
    const std::string wavContent(300, 'w');
    const PendingFile files[] = {{hex, hexContent}, {wav, wavContent}};
    int failed = 0;
    for (int step = 1;; ++step) {
        WriteBytes(hex, "earlier hex");
        WriteBytes(wav, "earlier wav");
        SetWriteFaultInjection({step, EIO, true, true});
        try {
            WriteFilesAtomically(files);
            SetWriteFaultInjection({});
            break;
        } catch (const FileError&) {
            ++failed;
        }
        SetWriteFaultInjection({});
        EXPECT_EQ(ReadBytes(hex), "earlier hex") << "step " << step;
        EXPECT_EQ(ReadBytes(wav), "earlier wav") << "step " << step;
        EXPECT_EQ(CountEntries(folder.path()), 2u) << "step " << step;
    }
    EXPECT_GE(failed, 8);  // every write step of both files and both renames
    EXPECT_EQ(ReadBytes(hex), hexContent);
    EXPECT_EQ(ReadBytes(wav), wavContent);
    EXPECT_EQ(CountEntries(folder.path()), 2u);
}

// A new file published without replacing anything, on every kind of file system: with a rename
// that refuses to replace, with hard links only, and with neither (FAT through FUSE). A name
// that is taken (a file, a link that leads nowhere, a folder) is left as it is.
TEST(CreateFileAtomically, CreatesOnlyWhatIsNotThere) {
    struct FileSystem {
        const char* Name;
        bool NoHardLinks;
        bool NoRenameWithoutReplacing;
    } systems[] = {
        {"usual", false, false}, {"hard links only", false, true}, {"neither", true, true}};
    for (const FileSystem& system : systems) {
        TemporaryFolder folder;
        SetWriteFaultInjection({0, 0, system.NoHardLinks, system.NoRenameWithoutReplacing});
        EXPECT_TRUE(CreateFileAtomically(folder / "init.txt", "new")) << system.Name;
        EXPECT_EQ(ReadBytes(folder / "init.txt"), "new") << system.Name;
        EXPECT_FALSE(CreateFileAtomically(folder / "init.txt", "other")) << system.Name;
        EXPECT_EQ(ReadBytes(folder / "init.txt"), "new") << system.Name;
        fs::create_symlink("nowhere", folder / "dangling.txt");
        EXPECT_FALSE(CreateFileAtomically(folder / "dangling.txt", "x")) << system.Name;
        fs::create_directory(folder / "Wendalux.txt");
        EXPECT_FALSE(CreateFileAtomically(folder / "Wendalux.txt", "x")) << system.Name;
        EXPECT_EQ(CountEntries(folder.path()), 3u) << system.Name;
        // A failure while writing leaves no file and nothing beside it.
        SetWriteFaultInjection({2, ENOSPC, system.NoHardLinks, system.NoRenameWithoutReplacing});
        EXPECT_THROW(CreateFileAtomically(folder / "new.txt", "content"), FileError);
        EXPECT_EQ(CountEntries(folder.path()), 3u) << system.Name;
        SetWriteFaultInjection({});
    }
}

// A FAT file system in an image made by mkfs.vfat, as on a USB stick: mounted by loop where the
// machine allows it, else through FUSE (fusefat); where neither works the test is skipped (the
// fault-injected tests above take the same paths).
class FatFileSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string image = test_support::Quoted((folder_ / "fat.img").string());
        const std::string mount = test_support::Quoted(Mount().string());
        fs::create_directory(Mount());
        if (test_support::RunCommand("truncate -s 8M " + image + " && mkfs.vfat " + image).Status !=
            0) {
            GTEST_SKIP() << "mkfs.vfat (dosfstools) is missing";
        }
        if (test_support::RunCommand("mount -o loop " + image + " " + mount).Status == 0) {
            unmount_ = "umount " + mount;
        } else if (test_support::RunCommand("fusefat -o rw+ " + image + " " + mount).Status == 0) {
            unmount_ = "fusermount -u " + mount + " || umount " + mount;
        } else {
            GTEST_SKIP() << "no FAT file system can be mounted here (loop or fusefat)";
        }
    }
    void TearDown() override {
        if (!unmount_.empty()) {
            test_support::RunCommand(unmount_);
        }
    }
    fs::path Mount() const { return folder_ / "mnt"; }

    TemporaryFolder folder_;
    std::string unmount_;
};

TEST_F(FatFileSystem, WritesReplacesAndCreatesAsElsewhere) {
    const fs::path hex = Mount() / "Wendalux.hex";
    const fs::path wav = Mount() / "kennung.wav";
    EXPECT_TRUE(CreateFileAtomically(Mount() / "init.txt", "settings"));
    EXPECT_FALSE(CreateFileAtomically(Mount() / "init.txt", "other"));
    EXPECT_EQ(ReadBytes(Mount() / "init.txt"), "settings");
    WriteFileAtomically(hex, "first");
    WriteFileAtomically(hex, "second");
    EXPECT_EQ(ReadBytes(hex), "second");
    const PendingFile pair[] = {{hex, "third"}, {wav, "sound"}};
    WriteFilesAtomically(pair);
    EXPECT_EQ(ReadBytes(hex), "third");
    EXPECT_EQ(ReadBytes(wav), "sound");
    // The second file cannot be written: the first keeps its content, kept by a copy here.
    const PendingFile intoMissingFolder[] = {{hex, "fourth"}, {Mount() / "missing" / "k.wav", "x"}};
    EXPECT_THROW(WriteFilesAtomically(intoMissingFolder), FileError);
    EXPECT_EQ(ReadBytes(hex), "third");
    EXPECT_EQ(CountEntries(Mount()), 3u);
}

}  // namespace
}  // namespace wendalux
