// Whether the door may write a folder or a file, asked without writing, on real files; the
// permission cases as an ordinary user, so they hold when the suite runs as root.
#include "platform/files/write_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

class WriteAccess : public testing::Test {
  protected:
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(WriteAccess, AWritableFolderAndItsFilesHaveNoProblem) {
    dir.Write("VARNEL.ERR", "");
    EXPECT_FALSE(FolderWriteProblem("."));
    EXPECT_FALSE(FolderWriteProblem(""));
    EXPECT_FALSE(FileWriteProblem("varnel.err")) << "found regardless of case";
    EXPECT_FALSE(FileWriteProblem("zorvane.log")) << "made in a writable folder";
    EXPECT_FALSE(ReplaceProblem("big-3.dat"));
}

TEST_F(WriteAccess, WhatIsNoFileOrNoFolderIsNamed) {
    mkdir(dir.PathOf("zorvane.log").c_str(), 0755);
    ASSERT_EQ(mkfifo(dir.PathOf("big-4.dat").c_str(), 0644), 0);
    const auto folder = FileWriteProblem("zorvane.log");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->number, 75);
    EXPECT_EQ(folder->reason, "Is a directory");
    const auto fifo = ReplaceProblem("big-4.dat");
    ASSERT_TRUE(fifo);
    EXPECT_EQ(fifo->number, 75);
    EXPECT_EQ(fifo->reason, "not a regular file (FIFO)");
    const auto missing = FileWriteProblem("no/such/winners.txt");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number, 76);
    EXPECT_FALSE(FileWriteProblem("/dev/null")) << "a log may be a character device";
}

// A folder of another user: its files cannot be made there, an existing read-only one can be
// appended to by nobody; a rewritten file needs the folder, not its own write permission.
TEST_F(WriteAccess, AnotherUsersFolderIsNamedWithItsOwnerAndTheDoorsUser) {
    dir.Write("readonly.dat", "x");
    dir.Write("open.log", "");
    chmod(dir.PathOf("readonly.dat").c_str(), 0444);
    chmod(dir.PathOf("open.log").c_str(), 0666);
    chmod(dir.path().c_str(), 0755);
    const int result = test::RunUnprivileged([&] {
        const auto folder = FolderWriteProblem(".");
        if (!folder || folder->number != 70) return 1;
        if (geteuid() == 65534 &&
            folder->reason !=
                "Permission denied (owned by root, mode 0755; the door runs as "
                "nobody)") {
            return 2;
        }
        if (!FileWriteProblem("new.log")) return 3;
        if (FileWriteProblem("open.log")) return 4;
        const auto readOnly = FileWriteProblem("readonly.dat");
        if (!readOnly || readOnly->number != 70) return 5;
        if (!ReplaceProblem("open.log")) return 6;  // the folder takes no copy
        return 0;
    });
    if (result == -1) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(result, 0);
}

TEST_F(WriteAccess, AReadOnlyFileInTheDoorsFolderCanStillBeReplaced) {
    dir.Write("big-5.dat", "Won by |Sam|\r\n");
    chmod(dir.PathOf("big-5.dat").c_str(), 0444);
    chmod(dir.path().c_str(), 0777);
    const int result = test::RunUnprivileged([&] { return ReplaceProblem("big-5.dat") ? 1 : 0; });
    if (result == -1) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace zorvane
