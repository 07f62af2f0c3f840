/*
 * Checks how DOS-style paths are turned into Linux ones, matched to real files regardless of ASCII
 * case, and how system errors become run-time failure numbers. Most tests build a small tree in a
 * temporary directory, ask for it under other spellings and compare the path found or the number
 * raised. Relative lookups also depend on the process's current directory, which a guard object
 * changes and restores. The permission test runs its file calls through a helper without root's
 * privileges, since root would not be refused.
 */
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "support/failure_number.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zorvane {
namespace {

using test::FailureNumber;
using test::RunUnprivileged;

// The temporary directory written the way a DOS configuration names it.
std::string AsDosPath(const std::string& linuxPath) {
    // "/tmp/x" becomes "C:\tmp\x", which NormalisePath has to turn back into "/tmp/x".
    std::string dos = "C:" + linuxPath;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

// Runs the test body in `dir` and goes back afterwards.
class InDirectory {
  public:
    // With a null buffer and size 0, glibc's getcwd allocates the string with malloc, so this
    // object owns it. The checks are EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // constructor or destructor.
    explicit InDirectory(const std::string& dir) : previous_(getcwd(nullptr, 0)) {
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InDirectory() {
        // The old directory has to be restored before its name is freed.
        EXPECT_EQ(chdir(previous_), 0);
        free(previous_);
    }

  private:
    char* previous_;
};

// A drive letter is dropped whatever its case, but what follows decides whether the path is
// absolute: "C:DOOR.SYS" stays relative while "d:\door.sys" starts at the root.
TEST(PathNormalise, TurnsDosPathsIntoLinuxOnes) {
    struct Case {
        const char* dos;
        const char* onLinux;
    };
    const Case cases[] = {
        {"C:\\BBS\\NODE1\\DOOR.SYS", "/BBS/NODE1/DOOR.SYS"},
        {"d:\\door.sys", "/door.sys"},
        {"C:DOOR.SYS", "DOOR.SYS"},
        {"NODE1\\DOOR.SYS", "NODE1/DOOR.SYS"},
        {"/bbs/node1/door.sys", "/bbs/node1/door.sys"},
        {"..\\DATA\\ZORVANE.DAT", "../DATA/ZORVANE.DAT"},
        {"1:\\X", "1:/X"},  // not a drive letter
        {"C:", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalisePath(c.dos), c.onLinux) << c.dos;
}

TEST(PathLookup, FindsDoorSysWhateverItsCase) {
    TempDir tmp;
    tmp.Write("door.sys", "COM1:\r\n");
    EXPECT_EQ(FindPath(tmp.path() + "/DOOR.SYS"), tmp.PathOf("door.sys"));
    EXPECT_EQ(FindPath(tmp.path() + "/Door.Sys"), tmp.PathOf("door.sys"));
    // One character too few or too many must not match: the comparison ignores case but covers the
    // whole name.
    EXPECT_EQ(FindPath(tmp.path() + "/DOOR.SY"), std::nullopt);
    EXPECT_EQ(FindPath(tmp.path() + "/DOOR.SYS2"), std::nullopt);
}

TEST(PathLookup, FindsEveryComponentOfANestedDosPath) {
    TempDir tmp;
    tmp.Write("bbs/Node1/door.sys", "COM1:\r\n");
    std::string dos = AsDosPath(tmp.path()) + "\\BBS\\NODE1\\DOOR.SYS";
    EXPECT_EQ(FindPath(dos), tmp.PathOf("bbs/Node1/door.sys"));
    // A directory can be the final component as well; the lookup is not limited to files.
    EXPECT_EQ(FindPath(AsDosPath(tmp.path()) + "\\BBS\\NODE1"), tmp.PathOf("bbs/Node1"));
    EXPECT_EQ(FindPath(AsDosPath(tmp.path()) + "\\BBS\\NODE2\\DOOR.SYS"), std::nullopt);
}

TEST(PathLookup, PrefersTheExactNameThenTheFirstInByteOrder) {
    TempDir tmp;
    for (const char* name : {"door.sys", "Door.sys", "DOOR.SYS"}) tmp.Write(name, name);
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"door.sys", "door.sys"}, {"Door.sys", "Door.sys"}, {"DOOR.SYS", "DOOR.SYS"},
        {"dOOR.SYS", "DOOR.SYS"},  // no exact match: uppercase sorts first
        {"door.SYS", "DOOR.SYS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPath(tmp.PathOf(c.asked)), tmp.PathOf(c.found)) << c.asked;
    }
}

TEST(PathLookup, ComparesOnlyAsciiLettersWithoutCase) {
    TempDir tmp;
    tmp.Write("caf\x82.txt", "");  // code page 437 e acute
    // The ASCII letters fold and byte 0x82 matches itself. In the next check 0x90 would match only
    // if accented letters folded too.
    EXPECT_EQ(FindPath(tmp.PathOf("CAF\x82.TXT")), tmp.PathOf("caf\x82.txt"));
    EXPECT_EQ(FindPath(tmp.PathOf("CAF\x90.TXT")), std::nullopt);  // 0x90 is E acute
}

TEST(PathLookup, RelativePathsStartAtTheCurrentDirectory) {
    TempDir tmp;
    tmp.Write("Node1/DOOR.SYS", "");
    // Declared after tmp and so destroyed first: the process leaves the directory before it is
    // removed.
    InDirectory here(tmp.path());
    EXPECT_EQ(FindPath("NODE1\\door.sys"), "Node1/DOOR.SYS");
    EXPECT_EQ(FindPath("C:node1\\DOOR.SYS"), "Node1/DOOR.SYS");
    // "." and ".." stay in the result as components instead of being collapsed, while both
    // spellings of Node1 are replaced by the real one.
    EXPECT_EQ(FindPath("./node1/../NODE1/door.sys"), "./Node1/../Node1/DOOR.SYS");
    EXPECT_EQ(ResolvePathForWrite("node1\\NEW.TXT"), "Node1/NEW.TXT");
}

// An empty path is not an error for every function: FindPath gives no value and
// ResolvePathForWrite an empty string, but FindExistingPath raises 64.
TEST(PathLookup, EmptyPathNamesNothing) {
    EXPECT_EQ(FindPath(""), std::nullopt);
    EXPECT_EQ(FindPath("C:"), std::nullopt);
    EXPECT_EQ(ResolvePathForWrite(""), "");
    EXPECT_EQ(FailureNumber([] { FindExistingPath(""); }), 64);
}

TEST(PathLookup, ResolvesNewFilesInsideTheDirectoriesFound) {
    TempDir tmp;
    tmp.Write("bbs/Node1/door.sys", "");
    std::string base = AsDosPath(tmp.path());
    EXPECT_EQ(ResolvePathForWrite(base + "\\BBS\\NODE1\\DOOR.SYS"),
              tmp.PathOf("bbs/Node1/door.sys"));
    // Existing directories take their real spelling, while the new last name keeps the one asked
    // for.
    EXPECT_EQ(ResolvePathForWrite(base + "\\BBS\\NODE1\\NEW.TXT"), tmp.PathOf("bbs/Node1/NEW.TXT"));
    // Once a component is missing, it and everything after it are kept as asked, so NODE2 and Sub
    // stay unchanged below the found bbs.
    EXPECT_EQ(ResolvePathForWrite(base + "\\BBS\\NODE2\\Sub\\NEW.TXT"),
              tmp.PathOf("bbs/NODE2/Sub/NEW.TXT"));
}

// 53 means that every directory was found and only the last name is missing. A missing directory
// earlier in the path, or a file in its place, gives 76.
TEST(PathLookup, FindExistingPathTellsAMissingFileFromAMissingDirectory) {
    TempDir tmp;
    tmp.Write("bbs/door.sys", "");
    struct Case {
        const char* asked;
        int number;
    };
    const Case cases[] = {
        {"BBS/DOOR.SYS", 0},        {"BBS/CHAIN.TXT", 53},  {"NODE1/DOOR.SYS", 76},
        {"BBS/NODE1/DOOR.SYS", 76}, {"BBS/DOOR.SYS/X", 76},  // a file where a directory should be
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureNumber([&] { FindExistingPath(tmp.PathOf(c.asked)); }), c.number)
            << c.asked;
    }
}

TEST(PathLookup, FailureDetailNamesThePathAndTheSystemMessage) {
    TempDir tmp;
    std::string missing = tmp.PathOf("CHAIN.TXT");
    try {
        FindExistingPath(missing);
        // Without this the test would pass when nothing is raised, because the checks sit in the
        // handler.
        FAIL() << "no failure raised";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 53);
        EXPECT_EQ(failure.location, 0);
        EXPECT_EQ(failure.detail, missing + ": " + std::strerror(ENOENT));
    }
}

// ENOENT maps to 53 here, although Linux reports it for a missing directory as well. The 76 for
// that case therefore cannot come from this mapping alone; the path itself has to be examined.
TEST(ErrorNumber, MapsSystemErrorsToClassicNumbers) {
    struct Case {
        int err;
        int number;
    };
    const Case cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70}, {EROFS, 70},
        {EISDIR, 75}, {ENOSPC, 61},  {EDQUOT, 61}, {EIO, 57},   {ENAMETOOLONG, 64},
        {EINVAL, 64}, {EMFILE, 67},  {ENFILE, 67}, {EBADF, 57}, {EAGAIN, 57},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorNumberForErrno(c.err), c.number) << c.err;
}

TEST(ErrorNumber, RealFailuresRaiseTheirNumbers) {
    TempDir tmp;
    tmp.Write("data/file.txt", "x");
    // Linux file systems commonly limit a name to 255 bytes, so 300 makes the system answer
    // ENAMETOOLONG, which maps to 64.
    const std::string longName(300, 'a');
    struct Case {
        const char* what;
        std::function<void()> action;
        int number;
    };
    // Each action provokes its error for real instead of passing in an errno value. /dev/full is a
    // Linux device whose writes fail with ENOSPC, which gives the disk-full number 61 without
    // filling a disk.
    const Case cases[] = {
        {"missing file", [&] { ReadWholeFile(tmp.PathOf("none.txt")); }, 53},
        {"missing directory", [&] { ReadWholeFile(tmp.PathOf("none/file.txt")); }, 76},
        {"append in missing directory", [&] { AppendBlock(tmp.PathOf("none/f"), "x"); }, 76},
        {"replace in missing directory", [&] { ReplaceFile(tmp.PathOf("none/f"), "x"); }, 76},
        {"file as directory", [&] { ReadWholeFile(tmp.PathOf("data/file.txt/x")); }, 76},
        {"directory read as file", [&] { ReadWholeFile(tmp.PathOf("DATA")); }, 75},
        {"directory read at", [&] { ReadAt(tmp.PathOf("data"), 0, 1); }, 75},
        {"directory appended to", [&] { AppendBlock(tmp.PathOf("data"), "x"); }, 75},
        {"directory replaced", [&] { ReplaceFile(tmp.PathOf("data"), "x"); }, 75},
        {"directory written at", [&] { WriteAt(tmp.PathOf("data"), 0, "x"); }, 75},
        {"name too long", [&] { ReadWholeFile(tmp.PathOf(longName)); }, 64},
        {"new name too long", [&] { AppendBlock(tmp.PathOf(longName), "x"); }, 64},
        {"disk full", [] { AppendBlock("/dev/full", "x"); }, 61},
        {"empty name", [] { AppendBlock("", "x"); }, 64},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureNumber(c.action), c.number) << c.what;
}

TEST(ErrorNumber, PermissionDeniedRaises70AndLeavesTheFileWhole) {
    TempDir tmp;
    tmp.Write("locked.dat", "secret");
    tmp.Write("ro/door.sys", "old");
    // The unprivileged run needs search permission on the temporary directory; without it every
    // call would be refused there, before the modes set below mattered.
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(tmp.PathOf("locked.dat").c_str(), 0000), 0);
    // Mode 0555 lets the directory be searched but not written, so no new file can be made in it
    // or renamed over door.sys.
    ASSERT_EQ(chmod(tmp.PathOf("ro").c_str(), 0555), 0);
    ASSERT_EQ(chmod(tmp.PathOf("ro/door.sys").c_str(), 0644), 0);
    // The return value names the first step that did not raise 70, and 0 means all three did. Root
    // ignores these permission bits, so run as root the same calls would not be refused.
    int code = RunUnprivileged([&] {
        if (FailureNumber([&] { ReadWholeFile(tmp.PathOf("LOCKED.DAT")); }) != 70) return 1;
        if (FailureNumber([&] { AppendBlock(tmp.PathOf("locked.dat"), "x"); }) != 70) return 2;
        if (FailureNumber([&] { ReplaceFile(tmp.PathOf("RO/DOOR.SYS"), "new"); }) != 70) return 3;
        return 0;
    });
    if (code == -1) GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tmp.Read("locked.dat"), "secret");
    EXPECT_EQ(tmp.Read("ro/door.sys"), "old");
    // The directory must hold only the original file, so a refused replacement may not leave a
    // temporary one behind.
    EXPECT_EQ(tmp.List("ro"), std::vector<std::string>{"door.sys"});
}

TEST(FilesTempDir, RemovesItsDirectoryWithEverythingInIt) {
    std::string path;
    {
        TempDir tmp;
        path = tmp.path();
        // The carriage return, line feed and 0x1A (the DOS end-of-file mark) have to come back
        // byte for byte, or tests of DOS files could not rely on this helper.
        tmp.Write("a/b/c.txt", "one\r\ntwo\x1a");
        EXPECT_EQ(tmp.Read("a/b/c.txt"), "one\r\ntwo\x1a");
        EXPECT_EQ(tmp.List("a"), std::vector<std::string>{"b"});
        EXPECT_TRUE(tmp.Exists("a/b/c.txt"));
        EXPECT_FALSE(tmp.Exists("a/c.txt"));
        EXPECT_THROW(tmp.Read("missing"), std::runtime_error);
        TempDir other;
        EXPECT_NE(other.path(), path);
    }
    struct stat st {};
    // The path was copied out before the scope ended, so it can still be looked up; a nonzero
    // result from lstat shows that the directory is gone.
    EXPECT_NE(lstat(path.c_str(), &st), 0);
}

}  // namespace
}  // namespace zorvane
