// The files held in memory (support/memory_files.h) stand in for the disk in the fuzz targets,
// so every file function must answer there exactly as it does on the disk: the same bytes, the
// same run-time failure with the same detail, the same file left behind.
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "support/memory_files.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

// Both file systems start with these files, under the same directory.
const std::vector<std::pair<std::string, std::string>> kStartingFiles = {
    {"Data/Scores.dat", "0123456789"},
    {"DOOR.SYS", "upper"},
    {"door.sys", "lower"},
    {"Node.sys", "n"},
    {"Log.txt", "1234567"},  // a 4-byte record and a broken one
};

// The defaulted equality compares all three members, so two runs agree only when the returned
// text, the failure number and the detail all match. After a failure, result is still empty, which
// lets one struct describe success and failure alike.
struct CallOutcome {
    std::string result;
    int number = 0;  // the run-time failure raised, 0 for none
    std::string detail;
    bool operator==(const CallOutcome&) const = default;
};

// GoogleTest picks this operator up to print both sides of a mismatch.
std::ostream& operator<<(std::ostream& out, const CallOutcome& o) {
    return out << "{\"" << o.result << "\", " << o.number << ", \"" << o.detail << "\"}";
}

using Operation = std::function<std::string(const std::string& dir)>;

// Only a RuntimeFailure becomes part of the outcome. Any other exception passes through and fails
// the test itself, so operations that expect one, such as a simulated crash, have to catch it
// themselves.
CallOutcome OutcomeOf(const Operation& operation, const std::string& dir) {
    CallOutcome outcome;
    try {
        outcome.result = operation(dir);
    } catch (const RuntimeFailure& failure) {
        outcome.number = failure.number;
        outcome.detail = failure.detail;
    }
    return outcome;
}

// What a file holds afterwards, or the failure number reading it raises.
std::string Holds(const std::string& path) {
    try {
        return ReadWholeFile(path);
    } catch (const RuntimeFailure& failure) {
        // Turning the failure into text lets a case join the state of several files in one string:
        // a missing file contributes "failure 53" next to the contents of the others, without
        // ending the operation.
        return "failure " + std::to_string(failure.number);
    }
}

// The operation runs twice, once on each file system, so it has to take the directory from its
// argument and keep nothing between runs. expectedFailure is the number the disk must give, 0 for
// success.
struct FileCallCase {
    const char* what;
    Operation operation;
    int expectedFailure;
};

std::string In(const std::string& dir, const char* name) {
    return dir + "/" + name;
}

const FileCallCase kFileCallCases[] = {
    {"whole file found regardless of case",
     [](const std::string& d) { return ReadWholeFile(In(d, "DATA/SCORES.DAT")); }, 0},
    {"exact name preferred", [](const std::string& d) { return ReadWholeFile(In(d, "door.sys")); },
     0},
    {"first case variant in byte order",
     [](const std::string& d) { return ReadWholeFile(In(d, "Door.Sys")); }, 0},
    {"missing file", [](const std::string& d) { return ReadWholeFile(In(d, "data/none.dat")); },
     53},
    {"missing directory", [](const std::string& d) { return ReadWholeFile(In(d, "none/x.dat")); },
     76},
    {"file where a directory is expected",
     [](const std::string& d) { return ReadWholeFile(In(d, "node.sys/x.dat")); }, 76},
    {"directory read as a file", [](const std::string& d) { return ReadWholeFile(In(d, "DATA")); },
     75},
    {"empty name", [](const std::string&) { return ReadWholeFile(""); }, 64},
    {"found path", [](const std::string& d) { return FindPath(In(d, "data\\scores.DAT")).value(); },
     0},
    {"path for a new file",
     [](const std::string& d) { return ResolvePathForWrite(In(d, "DATA/NEW.DAT")); }, 0},
    {"opens for reading",
     [](const std::string& d) {
         // One string covers a file, a directory and a missing name, so the codes for all three
         // are compared at once.
         return std::to_string(ReadabilityError(In(d, "LOG.TXT"))) + " " +
                std::to_string(ReadabilityError(In(d, "data"))) + " " +
                std::to_string(ReadabilityError(In(d, "none.txt")));
     },
     0},
    {"replaced under the name found",
     [](const std::string& d) {
         // The file is written under one spelling and read back under its existing one. Had the
         // replacement made a second file called SCORES.DAT, the exact name would still give
         // "0123456789" instead of "new".
         ReplaceFile(In(d, "data/SCORES.DAT"), "new");
         return Holds(In(d, "Data/Scores.dat"));
     },
     0},
    {"replacement creates a file",
     [](const std::string& d) {
         ReplaceFile(In(d, "data/new.dat"), "made");
         return Holds(In(d, "Data/new.dat"));
     },
     0},
    {"interrupted replacement leaves the old file and makes no new one",
     [](const std::string& d) {
         // The callback throws from inside ReplaceFile, and the loop does this to an existing file
         // and to a missing one. With nothing replaced and nothing made, the text is
         // "1234567|failure 53".
         const auto crash = [] { throw std::runtime_error("crash"); };
         for (const char* name : {"log.txt", "new.txt"}) {
             try {
                 ReplaceFile(In(d, name), "lost", crash);
             } catch (const std::runtime_error&) {
             }
         }
         return Holds(In(d, "Log.txt")) + "|" + Holds(In(d, "new.txt"));
     },
     0},
    {"replacement in a missing directory",
     [](const std::string& d) {
         // The empty return below only satisfies the Operation type. If the call came back
         // normally, the outcome would have number 0 and miss the expected 76.
         ReplaceFile(In(d, "none/x.dat"), "x");
         return std::string();
     },
     76},
    {"replacement below a file",
     [](const std::string& d) {
         ReplaceFile(In(d, "Node.sys/x.dat"), "x");
         return std::string();
     },
     76},
    {"replacement of a directory",
     [](const std::string& d) {
         ReplaceFile(In(d, "data"), "x");
         return std::string();
     },
     75},
    {"replacement of no name",
     [](const std::string&) {
         // A bare drive normalises to an empty path, so this is the same as giving no name at all.
         ReplaceFile("C:", "x");
         return std::string();
     },
     64},
    {"file updated, made by an update and left missing by one that gives nothing",
     [](const std::string& d) {
         // Each callback receives the present content and returns the new one. Building on c also
         // shows what the callback is handed when the file does not exist yet: "made" alone means
         // it was given an empty string. An empty optional means no write, so the text is
         // "1234567+|made|failure 53".
         UpdateFileLocked(In(d, "LOG.TXT"), [](const std::string& c) { return c + "+"; });
         UpdateFileLocked(In(d, "data/new.dat"), [](const std::string& c) { return c + "made"; });
         UpdateFileLocked(In(d, "none.dat"),
                          [](const std::string&) { return std::optional<std::string>(); });
         return Holds(In(d, "Log.txt")) + "|" + Holds(In(d, "Data/new.dat")) + "|" +
                Holds(In(d, "none.dat"));
     },
     0},
    {"file removed under the lock only when its content says so, a missing one left missing",
     [](const std::string& d) {
         // The predicate decides from the content: false keeps Log.txt. gone.dat is first made
         // with "x" and then removed through a differently cased name, which works only if the
         // predicate sees that "x". For none.dat even a predicate that says yes must not raise.
         RemoveFileLocked(In(d, "LOG.TXT"), [](const std::string&) { return false; });
         UpdateFileLocked(In(d, "gone.dat"), [](const std::string&) { return "x"; });
         RemoveFileLocked(In(d, "GONE.DAT"), [](const std::string& c) { return c == "x"; });
         RemoveFileLocked(In(d, "none.dat"), [](const std::string&) { return true; });
         return Holds(In(d, "Log.txt")) + "|" + Holds(In(d, "gone.dat")) + "|" +
                Holds(In(d, "none.dat"));
     },
     0},
    {"update that raises leaves the file as it was and makes no new one",
     [](const std::string& d) {
         // The return type has to be written out, because a lambda that only throws would be
         // deduced to return void and could not serve as an update.
         const auto raise = [](const std::string&) -> std::optional<std::string> {
             throw std::runtime_error("update failed");
         };
         for (const char* name : {"log.txt", "new.txt"}) {
             try {
                 UpdateFileLocked(In(d, name), raise);
             } catch (const std::runtime_error&) {
             }
         }
         return Holds(In(d, "Log.txt")) + "|" + Holds(In(d, "new.txt"));
     },
     0},
    {"update of a directory",
     [](const std::string& d) {
         UpdateFileLocked(In(d, "data"), [](const std::string& c) { return c; });
         return std::string();
     },
     75},
    {"update in a missing directory",
     [](const std::string& d) {
         UpdateFileLocked(In(d, "none/x.dat"), [](const std::string& c) { return c; });
         return std::string();
     },
     76},
    {"block appended and file created",
     [](const std::string& d) {
         // The first call extends an existing file to "1234567ab"; the second makes a file inside
         // a directory found under another case.
         AppendBlock(In(d, "LOG.TXT"), "ab");
         AppendBlock(In(d, "data/errors.log"), "e");
         return Holds(In(d, "Log.txt")) + "|" + Holds(In(d, "Data/errors.log"));
     },
     0},
    {"block appended in a missing directory",
     [](const std::string& d) {
         AppendBlock(In(d, "none/x.log"), "x");
         return std::string();
     },
     76},
    {"records over the broken last record",
     [](const std::string& d) {
         // With 4-byte records, the 7 starting bytes are one whole record, "1234", and a broken
         // one, "567". New records start at offset 4, over the broken part. "WX" is itself shorter
         // than those 3 bytes, so the content kept here shows what becomes of the leftover byte.
         AppendRecords(In(d, "log.txt"), "WX", 4);
         const std::string shorter = Holds(In(d, "Log.txt"));
         // The previous call left another incomplete record, so this one starts at offset 4 again
         // and gives "1234ABCD". The empty append after it shows whether adding no records still
         // makes a file.
         AppendRecords(In(d, "log.txt"), "ABCD", 4);
         AppendRecords(In(d, "data/new.log"), "", 4);
         return shorter + "|" + Holds(In(d, "Log.txt")) + "|" + Holds(In(d, "Data/new.log"));
     },
     0},
    {"records without a length",
     [](const std::string& d) {
         AppendRecords(In(d, "log.txt"), "WX", 0);
         return std::string();
     },
     63},
    {"bytes written in place, past the end and not at all",
     [](const std::string& d) {
         // From "1234567" the first write gives "12ab567". The second starts 2 bytes past the end,
         // so offsets 7 and 8 become a gap, which a Linux file reads back as zero bytes, and "z"
         // makes the length 10. The empty write at 20 must not stretch the file any further.
         WriteAt(In(d, "LOG.TXT"), 2, "ab");
         WriteAt(In(d, "LOG.TXT"), 9, "z");
         WriteAt(In(d, "LOG.TXT"), 20, "");
         return Holds(In(d, "Log.txt"));
     },
     0},
    {"bytes written at a negative offset",
     [](const std::string& d) {
         WriteAt(In(d, "log.txt"), -1, "x");
         return std::string();
     },
     63},
    {"bytes written to a missing file",
     [](const std::string& d) {
         // Unlike AppendBlock, writing in place does not create the file, hence 53.
         WriteAt(In(d, "none.txt"), 0, "x");
         return std::string();
     },
     53},
    {"bytes written to a directory",
     [](const std::string& d) {
         WriteAt(In(d, "data"), 0, "x");
         return std::string();
     },
     75},
    {"bytes read exactly, or nothing",
     [](const std::string& d) {
         // Offset 1 and length 3 give "234". Asking for 0 bytes succeeds even at 20, beyond the
         // end, whereas 3 bytes from offset 5 would need 8 of the 7 bytes and raises 62 in a later
         // case.
         return ReadAt(In(d, "log.txt"), 1, 3) + "|" + ReadAt(In(d, "log.txt"), 20, 0);
     },
     0},
    {"nothing read from a directory",
     [](const std::string& d) { return ReadAt(In(d, "data"), 0, 0); }, 75},
    {"bytes read past the end", [](const std::string& d) { return ReadAt(In(d, "log.txt"), 5, 3); },
     62},
    {"bytes read at a negative offset",
     [](const std::string& d) { return ReadAt(In(d, "log.txt"), -1, 3); }, 63},
    {"bytes read from a directory",
     [](const std::string& d) { return ReadAt(In(d, "data"), 0, 1); }, 75},
};

// Operations change files, so each case gets a fresh directory and a fresh MemoryFiles. The disk
// goes first and is held to the expected number; its whole outcome then becomes the reference for
// the memory run.
TEST(MemoryFiles, AnswerAsTheDiskDoes) {
    for (const FileCallCase& c : kFileCallCases) {
        SCOPED_TRACE(c.what);
        TempDir disk;
        for (const auto& [name, content] : kStartingFiles) disk.Write(name, content);
        const CallOutcome onDisk = OutcomeOf(c.operation, disk.path());
        EXPECT_EQ(onDisk.number, c.expectedFailure) << onDisk;

        // Filled from kStartingFiles and not from the directory, which the disk run may already
        // have changed. The names carry the directory's own path so that a failure detail quoting
        // a path can be equal on both sides.
        test::MemoryFiles memory;
        for (const auto& [name, content] : kStartingFiles)
            memory.Put(disk.path() + "/" + name, content);
        memory.Install();
        const CallOutcome inMemory = OutcomeOf(c.operation, disk.path());
        // The next case needs the real disk again for its first run.
        memory.Uninstall();
        EXPECT_EQ(inMemory, onDisk);
    }
}

// The same path holds different text in each place, so every read shows which file system
// answered.
TEST(MemoryFiles, StandInForTheDiskOnlyWhileInstalled) {
    TempDir disk;
    disk.Write("DOOR.SYS", "disk");
    const std::string path = disk.PathOf("DOOR.SYS");
    {
        test::MemoryFiles memory;
        memory.Put(path, "memory");
        memory.Install();
        EXPECT_EQ(InstalledFileSystem(), &memory);
        EXPECT_EQ(ReadWholeFile(path), "memory");
        // This write must stay in memory; the final read of "disk" proves that it never reached
        // the real file.
        ReplaceFile(path, "written");
        EXPECT_EQ(memory.Get(path), "written");
    }  // uninstalled when it goes
    EXPECT_EQ(InstalledFileSystem(), nullptr);
    EXPECT_EQ(ReadWholeFile(path), "disk");
}

}  // namespace
}  // namespace zorvane
