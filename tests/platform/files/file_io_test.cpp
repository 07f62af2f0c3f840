#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "support/failure_number.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using test::FailureNumber;
using Names = std::vector<std::string>;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the umask for one test and puts the old one back.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
    ~ScopedUmask() { umask(previous_); }

  private:
    mode_t previous_;
};

// Bytes a text reader must not stumble over: NULs, CRs, SUBs and every other value.
std::string AllByteValues(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
    return bytes;
}

TEST(FilesRead, ReadsTheWholeFileFoundRegardlessOfCase) {
    TempDir tmp;
    const std::string content = AllByteValues(200000);  // more than one read's worth
    tmp.Write("Data/Scores.dat", content);
    tmp.Write("empty.txt", "");
    EXPECT_EQ(ReadWholeFile(tmp.PathOf("DATA/SCORES.DAT")), content);
    EXPECT_EQ(ReadWholeFile(tmp.PathOf("EMPTY.TXT")), "");
}

TEST(TextLines, SplitsAtEitherLineEndAndStopsAtTheEndOfFileMark) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\r\n\r\n\nfour\r\n", {"one", "", "", "four"}},
        {"one\r\ntwo\r\n\x1a", {"one", "two"}},
        {"one\r\ntwo\x1agarbage\r\nmore\r\n", {"one", "two"}},
        {"\x1a"
         "one\r\n",
         {}},
        {"one\r", {"one"}},
        {"a\rb\r\n", {"a\rb"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << testing::PrintToString(c.text);
    }
}

TEST(TextLines, AnOverlongLineIsHeldToItsFirst64KibAndTheNextLineReadRight) {
    const std::string longest(65536, 'L');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {std::string(200 * 1024, 'L') + "\r\nnext line\r\n", {longest, "next line"}},
        {std::string(200 * 1024, 'L') + "\nnext line", {longest, "next line"}},
        {longest + "\r\nnext line\r\n", {longest, "next line"}},
        {"first\r\n" + std::string(70000, 'L'), {"first", longest}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = SplitTextLines(c.text);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text.size() << " bytes";
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.lines[i].size()) << "line " << i;
            EXPECT_EQ(lines[i], c.lines[i]) << "line " << i;
        }
    }
}

TEST(TextLines, JoinEndsEveryLineWithCrLfAndSplitsBack) {
    const std::vector<std::string> lines = {"COM1:", "", "Joe Caller"};
    EXPECT_EQ(JoinTextLines(lines), "COM1:\r\n\r\nJoe Caller\r\n");
    EXPECT_EQ(SplitTextLines(JoinTextLines(lines)), lines);
    EXPECT_EQ(JoinTextLines({}), "");
}

TEST(ReplaceFile, RewritesTheFileUnderTheNameItWasFoundBy) {
    TempDir tmp;
    tmp.Write("Node1/door.sys", "old\r\n");
    ReplaceFile(tmp.PathOf("NODE1/DOOR.SYS"), "new\r\n");
    EXPECT_EQ(tmp.List("Node1"), Names{"door.sys"});
    EXPECT_EQ(tmp.Read("Node1/door.sys"), "new\r\n");
}

TEST(ReplaceFile, CreatesAMissingFileWithTheUmaskApplied) {
    TempDir tmp;
    tmp.Write("Node1/door.sys", "");
    ScopedUmask mask(027);
    const std::string content = AllByteValues(3 << 20);
    ReplaceFile(tmp.PathOf("NODE1/Scores.DAT"), content);
    EXPECT_EQ(tmp.List("Node1"), (Names{"Scores.DAT", "door.sys"}));
    EXPECT_EQ(tmp.Read("Node1/Scores.DAT"), content);
    EXPECT_EQ(ModeOf(tmp.PathOf("Node1/Scores.DAT")), 0640u);
}

TEST(ReplaceFile, KeepsTheOldFilesPermissionsWhateverTheUmask) {
    TempDir tmp;
    ScopedUmask mask(022);
    for (mode_t mode : {0600, 0640, 0666, 0755, 0444}) {
        tmp.Write("door.sys", "old");
        ASSERT_EQ(chmod(tmp.PathOf("door.sys").c_str(), mode), 0);
        ReplaceFile(tmp.PathOf("DOOR.SYS"), "new");
        EXPECT_EQ(ModeOf(tmp.PathOf("door.sys")), mode) << std::oct << mode;
        EXPECT_EQ(tmp.Read("door.sys"), "new");
    }
}

TEST(ReplaceFile, KeepsTheOldFilesOwnerWhenRunAsRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
    TempDir tmp;
    tmp.Write("door.sys", "old");
    ASSERT_EQ(chown(tmp.PathOf("door.sys").c_str(), 65534, 65534), 0);
    ReplaceFile(tmp.PathOf("DOOR.SYS"), "new");
    struct stat st {};
    ASSERT_EQ(stat(tmp.PathOf("door.sys").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST(ReplaceFile, InterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    TempDir tmp;
    const std::string old = "COM1:\r\n" + AllByteValues(5000) + "\x1a";
    tmp.Write("door.sys", old);
    bool hookRan = false;
    auto crash = [&] {
        hookRan = true;
        // The new content is complete on disk beside the old file before the rename.
        Names names = tmp.List();
        EXPECT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            if (name != "door.sys") {
                EXPECT_EQ(tmp.Read(name), "new content");
            }
        }
        EXPECT_EQ(tmp.Read("door.sys"), old);
        throw std::runtime_error("power cut");
    };
    EXPECT_THROW(ReplaceFile(tmp.PathOf("DOOR.SYS"), "new content", crash), std::runtime_error);
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(tmp.Read("door.sys"), old);
    EXPECT_EQ(tmp.List(), Names{"door.sys"});
}

// Writes a large file over `path` in a child that the system kills part-way through writing
// it (the file outgrows what the child may write), as a kill -9 in the middle of a write-back
// would end it. Returns the child's pid, the child reaped.
pid_t KilledWhileReplacing(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_DFL);
        try {
            ReplaceFile(path, "PASSWORD\r\n" + std::string(1 << 20, 'x'));
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    return child;
}

// The names in `tmp` other than the ones given.
Names OthersThan(const TempDir& tmp, const Names& known) {
    Names others;
    for (const std::string& name : tmp.List()) {
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST(ReplaceFile, ATemporaryCopyIsNeverMoreOpenThanTheFileItReplaces) {
    ScopedUmask mask(0);  // the copy's permissions must not depend on the umask
    struct Case {
        int old;  ///< the replaced file's permissions, -1 when there is none yet
        mode_t copy;
    };
    const Case cases[] = {
        {-1, 0600},   {0666, 0600}, {0644, 0600}, {0640, 0600}, {0604, 0600},
        {0600, 0600}, {0444, 0400}, {0400, 0400}, {0200, 0200}, {0000, 0000},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        if (c.old >= 0) {
            tmp.Write("door.sys", "old");
            ASSERT_EQ(chmod(tmp.PathOf("door.sys").c_str(), static_cast<mode_t>(c.old)), 0);
        }
        const pid_t writer = KilledWhileReplacing(tmp.PathOf("DOOR.SYS"));
        const Names left = OthersThan(tmp, {"door.sys", "DOOR.SYS"});
        ASSERT_EQ(left.size(), 1u) << std::oct << c.old;
        // Hidden, beside the file, under the name the file is written by.
        const std::string prefix = c.old < 0 ? ".DOOR.SYS.zv" : ".door.sys.zv";
        EXPECT_EQ(left[0].rfind(prefix + std::to_string(writer) + "-", 0), 0u) << left[0];
        EXPECT_EQ(ModeOf(tmp.PathOf(left[0])), c.copy) << std::oct << c.old;
        if (c.old >= 0) {
            EXPECT_EQ(tmp.Read("door.sys"), "old");
            EXPECT_EQ(ModeOf(tmp.PathOf("door.sys")), static_cast<mode_t>(c.old));
        }
    }
}

TEST(ReplaceFile, TheNextWriteRemovesTheCopiesOfWritersThatAreGoneAndNoOthers) {
    TempDir tmp;
    tmp.Write("door.sys", "old");
    tmp.Write("other.sys", "other");
    KilledWhileReplacing(tmp.PathOf("door.sys"));
    // The second writer's start removed the first one's copy.
    const pid_t second = KilledWhileReplacing(tmp.PathOf("door.sys"));
    Names left = OthersThan(tmp, {"door.sys", "other.sys"});
    ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
    EXPECT_EQ(left[0].rfind(".door.sys.zv" + std::to_string(second) + "-", 0), 0u) << left[0];
    KilledWhileReplacing(tmp.PathOf("other.sys"));
    ASSERT_EQ(OthersThan(tmp, {"door.sys", "other.sys"}).size(), 2u);

    // A live writer of the same file, held just before its rename.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t live = fork();
    if (live == 0) {
        try {
            ReplaceFile(tmp.PathOf("door.sys"), "from the live writer", [&] {
                char byte = 0;
                if (write(ready[1], "r", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
            });
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    // Whatever fails below, the writer does not outlive the test.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaper{live};
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const std::string liveCopy = ".door.sys.zv" + std::to_string(live) + "-";
    left = OthersThan(tmp, {"door.sys", "other.sys"});
    ASSERT_EQ(left.size(), 2u) << "the live writer removed the dead one's copy";
    EXPECT_EQ(left[0].rfind(liveCopy, 0), 0u) << left[0];

    // A writer killed while the live one is held leaves the live copy alone...
    KilledWhileReplacing(tmp.PathOf("door.sys"));
    ASSERT_EQ(OthersThan(tmp, {"door.sys", "other.sys"}).size(), 3u);
    // ... and so does the next write, which removes the dead one's.
    ReplaceFile(tmp.PathOf("door.sys"), "new");
    left = OthersThan(tmp, {"door.sys", "other.sys"});
    ASSERT_EQ(left.size(), 2u) << testing::PrintToString(left);
    EXPECT_EQ(left[0].rfind(liveCopy, 0), 0u) << left[0];
    EXPECT_EQ(left[1].rfind(".other.sys.zv", 0), 0u) << "another file's copy waits for its write";
    EXPECT_EQ(tmp.Read("door.sys"), "new");

    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(live, &status, 0), live);
    reaper.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live writer's rename";
    EXPECT_EQ(tmp.Read("door.sys"), "from the live writer");
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

    ReplaceFile(tmp.PathOf("other.sys"), "other, new");
    EXPECT_EQ(tmp.List(), (Names{"door.sys", "other.sys"}));
}

TEST(ReplaceFile, ReplacesTheFileASymbolicLinkPointsAt) {
    TempDir tmp;
    tmp.Write("shared/door.sys", "old");
    ASSERT_EQ(symlink(tmp.PathOf("shared/door.sys").c_str(), tmp.PathOf("DOOR.SYS").c_str()), 0);
    ReplaceFile(tmp.PathOf("door.sys"), "new");
    struct stat st {};
    ASSERT_EQ(lstat(tmp.PathOf("DOOR.SYS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(tmp.Read("shared/door.sys"), "new");
    EXPECT_EQ(tmp.List("shared"), Names{"door.sys"});
}

TEST(FilesKind, AFifoOrADeviceIsNeverOpenedToWaitAndRaises75NamingWhatItIs) {
    TempDir tmp;
    ASSERT_EQ(mkfifo(tmp.PathOf("pipe").c_str(), 0644), 0);
    const std::string fifo = tmp.PathOf("pipe");
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string detail;  ///< empty: no failure
    };
    const std::string isFifo = fifo + ": not a regular file (FIFO)";
    const std::string isDevice = "/dev/zero: not a regular file (character device)";
    const Case cases[] = {
        {"FIFO read whole", [&] { ReadWholeFile(tmp.PathOf("PIPE")); }, isFifo},
        {"FIFO read at", [&] { ReadAt(tmp.PathOf("PIPE"), 0, 1); }, isFifo},
        {"FIFO written at", [&] { WriteAt(tmp.PathOf("PIPE"), 0, "x"); }, isFifo},
        {"FIFO replaced", [&] { ReplaceFile(tmp.PathOf("PIPE"), "x"); }, isFifo},
        {"FIFO appended to", [&] { AppendBlock(tmp.PathOf("PIPE"), "x"); }, isFifo},
        {"FIFO records appended", [&] { AppendRecords(tmp.PathOf("PIPE"), "x", 1); }, isFifo},
        {"device read whole", [] { ReadWholeFile("/dev/zero"); }, isDevice},
        {"device read at", [] { ReadAt("/dev/zero", 0, 1); }, isDevice},
        {"device written at", [] { WriteAt("/dev/zero", 0, "x"); }, isDevice},
        {"device replaced", [] { ReplaceFile("/dev/zero", "x"); }, isDevice},
        {"log on /dev/null", [] { AppendBlock("/dev/null", "x"); }, ""},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            EXPECT_EQ(c.detail, "") << c.what << " raised nothing";
        } catch (const RuntimeFailure& failure) {
            EXPECT_EQ(failure.number, 75) << c.what;
            EXPECT_EQ(failure.detail, c.detail) << c.what;
        }
    }
    EXPECT_EQ(tmp.List(), Names{"pipe"});
}

TEST(AppendBlock, AppendsToTheFileFoundRegardlessOfCaseOrCreatesIt) {
    TempDir tmp;
    tmp.Write("logs/zorvane.log", "first\r\n");
    AppendBlock(tmp.PathOf("LOGS/ZORVANE.LOG"), "second\r\n");
    AppendBlock(tmp.PathOf("LOGS/WINNERS.LOG"), "new\r\n");
    EXPECT_EQ(tmp.List("logs"), (Names{"WINNERS.LOG", "zorvane.log"}));
    EXPECT_EQ(tmp.Read("logs/zorvane.log"), "first\r\nsecond\r\n");
    EXPECT_EQ(tmp.Read("logs/WINNERS.LOG"), "new\r\n");
}

constexpr size_t kBlockSize = 64;
constexpr int kBlocksEach = 1000;

std::string MakeBlock(char tag, int sequence) {
    char head[32];
    std::snprintf(head, sizeof head, "%c %06d ", tag, sequence);
    std::string block(head);
    block.resize(kBlockSize - 1, tag);
    return block + "\n";
}

pid_t StartAppender(const std::string& path, char tag) {
    pid_t child = fork();
    if (child == 0) {
        try {
            for (int i = 0; i < kBlocksEach; ++i) AppendBlock(path, MakeBlock(tag, i));
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return child;
}

TEST(AppendBlock, TwoProcessesAppendingLeaveEveryBlockWholeAndInOrder) {
    TempDir tmp;
    const std::string path = tmp.PathOf("shared.log");
    pid_t children[] = {StartAppender(path, 'A'), StartAppender(path, 'B')};
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string log = tmp.Read("shared.log");
    ASSERT_EQ(log.size(), 2 * kBlocksEach * kBlockSize);
    int next[2] = {0, 0};
    for (size_t at = 0; at < log.size(); at += kBlockSize) {
        const char tag = log[at];
        ASSERT_TRUE(tag == 'A' || tag == 'B') << "torn block at " << at;
        int& expected = next[tag - 'A'];
        ASSERT_EQ(log.substr(at, kBlockSize), MakeBlock(tag, expected)) << "at " << at;
        ++expected;
    }
    EXPECT_EQ(next[0], kBlocksEach);
    EXPECT_EQ(next[1], kBlocksEach);
}

TEST(AppendBlock, WaitsForALockHeldByAnotherProcess) {
    TempDir tmp;
    tmp.Write("shared.log", "");
    int holder = open(tmp.PathOf("shared.log").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    pid_t child = fork();
    if (child == 0) {
        try {
            AppendBlock(tmp.PathOf("shared.log"), "late");
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    usleep(200000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "appended without waiting for the lock";
    EXPECT_EQ(tmp.Read("shared.log"), "");
    ASSERT_EQ(flock(holder, LOCK_UN), 0);
    close(holder);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tmp.Read("shared.log"), "late");
}

TEST(AppendRecords, StartAfterTheLastWholeRecordOfTheFileFoundRegardlessOfCase) {
    struct Case {
        const char* what;
        const char* before;  ///< nullptr: no file yet
        std::string after;
    } cases[] = {
        {"whole records", "ab\r\n", "ab\r\nxy\r\n"},
        {"a broken last record", "ab\r\nc", "ab\r\nxy\r\n"},
        {"an empty file", "", "xy\r\n"},
        {"no file", nullptr, "xy\r\n"},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        if (c.before) tmp.Write("caller2", c.before);
        AppendRecords(tmp.PathOf("CALLER2"), "xy\r\n", 4);
        EXPECT_EQ(tmp.List(), Names{c.before ? "caller2" : "CALLER2"}) << c.what;
        EXPECT_EQ(tmp.Read(tmp.List().front()), c.after) << c.what;
    }
    TempDir tmp;
    EXPECT_EQ(FailureNumber([&] { AppendRecords(tmp.PathOf("none/CALLER2"), "xy\r\n", 4); }), 76);
    EXPECT_EQ(FailureNumber([&] { AppendRecords(tmp.PathOf("CALLER2"), "xy\r\n", 0); }), 63);
}

TEST(AppendRecords, MeasuresTheFileOnlyOnceItHoldsTheLock) {
    TempDir tmp;
    tmp.Write("CALLER2", "ab");  // a broken record, which another node completes
    int holder = open(tmp.PathOf("CALLER2").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    pid_t child = fork();
    if (child == 0) {
        try {
            AppendRecords(tmp.PathOf("CALLER2"), "wxyz", 4);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    usleep(200000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "wrote without waiting for the lock";
    ASSERT_EQ(write(holder, "cdefgh", 6), 6);
    ASSERT_EQ(flock(holder, LOCK_UN), 0);
    close(holder);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tmp.Read("CALLER2"), "abcdefghwxyz") << "the other node's records are kept";
}

// A locked update that adds `text` to what the file holds.
std::function<std::optional<std::string>(const std::string&)> Adding(std::string text) {
    return [text](const std::string& content) { return content + text; };
}

TEST(UpdateFileLocked, ReplacesWhatTheUpdateGivesAndLeavesNoFileItDidNotFill) {
    TempDir tmp;
    tmp.Write("Big-3.dat", "old\r\n");
    UpdateFileLocked(tmp.PathOf("BIG-3.DAT"), Adding("new\r\n"));
    EXPECT_EQ(tmp.List(), Names{"Big-3.dat"});
    EXPECT_EQ(tmp.Read("Big-3.dat"), "old\r\nnew\r\n");

    // Left alone: an existing file stays as it was, a missing one is not left behind.
    const auto keep = [](const std::string&) { return std::optional<std::string>(); };
    UpdateFileLocked(tmp.PathOf("Big-3.dat"), keep);
    EXPECT_EQ(tmp.Read("Big-3.dat"), "old\r\nnew\r\n");
    std::string seen = "unread";
    UpdateFileLocked(tmp.PathOf("big-4.dat"), [&](const std::string& content) {
        seen = content;
        return std::optional<std::string>();
    });
    EXPECT_EQ(seen, "") << "a missing file reads as empty";
    EXPECT_EQ(tmp.List(), Names{"Big-3.dat"});
    EXPECT_EQ(FailureNumber([&] {
                  UpdateFileLocked(
                      tmp.PathOf("big-4.dat"),
                      [](const std::string&) -> std::optional<std::string> { RaiseFailure(61); });
              }),
              61);
    EXPECT_EQ(tmp.List(), Names{"Big-3.dat"}) << "nor after a failing update";
    UpdateFileLocked(tmp.PathOf("big-4.dat"), Adding("x"));
    EXPECT_EQ(tmp.Read("big-4.dat"), "x");

    ASSERT_EQ(mkdir(tmp.PathOf("big-5.dat").c_str(), 0755), 0);
    EXPECT_EQ(FailureNumber([&] { UpdateFileLocked(tmp.PathOf("big-5.dat"), Adding("x")); }), 75);
    ASSERT_EQ(mkfifo(tmp.PathOf("fifo").c_str(), 0600), 0);
    EXPECT_EQ(FailureNumber([&] { UpdateFileLocked(tmp.PathOf("fifo"), Adding("x")); }), 75);
    EXPECT_EQ(FailureNumber([&] { UpdateFileLocked(tmp.PathOf("none/big-3.dat"), Adding("x")); }),
              76);
}

TEST(UpdateFileLocked, WaiterReadsWhatTheHolderReplacedTheFileWith) {
    TempDir tmp;
    tmp.Write("big-3.dat", "open\r\n");
    int holder = open(tmp.PathOf("big-3.dat").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    pid_t child = fork();
    if (child == 0) {
        try {
            UpdateFileLocked(tmp.PathOf("big-3.dat"), Adding("second\r\n"));
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    usleep(200000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "updated without waiting for the lock";
    // The holder replaces the file (a new one under the name) and lets go of the old one.
    ReplaceFile(tmp.PathOf("big-3.dat"), "first\r\n");
    ASSERT_EQ(flock(holder, LOCK_UN), 0);
    close(holder);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(tmp.Read("big-3.dat"), "first\r\nsecond\r\n") << "not built on the stale file";
}

TEST(Record, WriteAtChangesOnlyTheBytesNamed) {
    struct Case {
        int64_t offset;
        std::string bytes;
        std::string after;
    };
    const Case cases[] = {
        {0, "ab",
         std::string("ab2345\0\x1a"
                     "89",
                     10)},
        {3, "xyz",
         std::string("012xyz\0\x1a"
                     "89",
                     10)},
        {8, "XY",
         std::string("012345\0\x1a"
                     "XY",
                     10)},
        {10, "++",
         std::string("012345\0\x1a"
                     "89++",
                     12)},  // the next record extends the file
        {4, "",
         std::string("012345\0\x1a"
                     "89",
                     10)},
    };
    TempDir tmp;
    for (const Case& c : cases) {
        tmp.Write("data/scores.dat", std::string("012345\0\x1a"
                                                 "89",
                                                 10));
        WriteAt(tmp.PathOf("DATA/SCORES.DAT"), c.offset, c.bytes);
        EXPECT_EQ(tmp.Read("data/scores.dat"), c.after) << "offset " << c.offset;
        EXPECT_EQ(tmp.List("data"), Names{"scores.dat"});
    }
}

TEST(Record, WriteAtNeverCreatesAFile) {
    TempDir tmp;
    EXPECT_EQ(FailureNumber([&] { WriteAt(tmp.PathOf("scores.dat"), 0, "x"); }), 53);
    EXPECT_EQ(FailureNumber([&] { WriteAt(tmp.PathOf("none/scores.dat"), 0, "x"); }), 76);
    EXPECT_EQ(tmp.List(), Names{});
    tmp.Write("scores.dat", "abc");
    EXPECT_EQ(FailureNumber([&] { WriteAt(tmp.PathOf("scores.dat"), -1, "x"); }), 63);
    EXPECT_EQ(tmp.Read("scores.dat"), "abc");
}

TEST(Record, ReadAtReadsExactlyOrRaisesInputPastEnd) {
    TempDir tmp;
    tmp.Write("scores.dat", "0123456789");
    struct Case {
        int64_t offset;
        int64_t length;
        std::string bytes;  // what is read when `number` is 0
        int number;
    };
    const Case cases[] = {
        {0, 3, "012", 0}, {7, 3, "789", 0}, {0, 10, "0123456789", 0},
        {10, 0, "", 0},   {8, 3, "", 62},   {10, 1, "", 62},
        {50, 4, "", 62},  {-1, 2, "", 63},  {0, -2, "", 63},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(
            FailureNumber([&] { bytes = ReadAt(tmp.PathOf("SCORES.DAT"), c.offset, c.length); }),
            c.number)
            << c.offset << "+" << c.length;
        EXPECT_EQ(bytes, c.bytes) << c.offset << "+" << c.length;
    }
    EXPECT_EQ(FailureNumber([&] { ReadAt(tmp.PathOf("missing.dat"), 0, 1); }), 53);
}

}  // namespace
}  // namespace zorvane
