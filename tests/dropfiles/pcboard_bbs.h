#pragma once
// A PCBoard node laid out in a temporary directory from the fixtures, as the BBS leaves it for a
// door: PCBOARD.SYS and PCBOARD.DAT in the node's folder, the users file and the node's caller
// log in main/, and PCBOARD.DAT's lines 29 and 30 naming those two.
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/fatal_error.h"
#include "dropfiles/drop_file_write.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/failure_number.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane::test {

/// The bytes of a fixture file under tests/fixtures/dropfiles/.
inline std::string PcboardFixture(std::string_view relativeName) {
    const std::string path =
        std::string(ZORVANE_TEST_FIXTURES) + "/dropfiles/" + std::string(relativeName);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// `bytes` with `replacement` written over it from `offset` on.
inline std::string Patched(std::string bytes, size_t offset, std::string_view replacement) {
    bytes.replace(offset, replacement.size(), replacement);
    return bytes;
}

/// A 16-bit little-endian number as two bytes.
inline std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

struct PcboardBbs {
    PcboardBbs() {
        dir.Write("PCBOARD.SYS", PcboardFixture("pcboard_sys/PCBOARD.SYS"));
        dir.Write("main/USERS", PcboardFixture("pcboard_sys/USERS"));
        dir.Write("main/CALLER2", PcboardFixture("pcboard_sys/CALLER2"));
        WritePcboardDat(PcboardFixture("pcboard_sys/PCBOARD.DAT"));
    }

    /// Writes PCBOARD.DAT from `text` with its lines 29 and 30 naming the users file and the
    /// caller log of this directory (kept as they are when the text has fewer lines), and
    /// `line78` in line 78 when given.
    void WritePcboardDat(std::string_view text, std::string_view name = "PCBOARD.DAT",
                         const char* line78 = nullptr) const {
        std::vector<std::string> lines = SplitTextLines(text);
        if (lines.size() >= 30) {
            lines[28] = UsersPath();
            lines[29] = dir.PathOf("main/CALLER");
        }
        if (line78 && lines.size() >= 78) lines[77] = line78;
        dir.Write(name, JoinTextLines(lines));
    }

    std::string UsersPath() const { return dir.PathOf("main/USERS"); }
    /// A path in the directory with the name part as start-up gives it, upper-cased.
    std::string Path(std::string_view name) const { return dir.path() + "/" + std::string(name); }

    TempDir dir;
};

/// A door on a PCBoard node: reads its drop file with `reader` and writes it back as the end
/// of a session does, in the node's folder, without PCBDAT set.
class PcboardDoorTest : public DoorTest {
  protected:
    explicit PcboardDoorTest(void (*reader)(Door&)) : reader_(reader) {}

    /// Reads the session as start-up does, inside the framework's trap.
    int Read() {
        ScopedWorkingDirectory here(bbs.dir.path());
        return RunToEnd([&] { RunFrameworkStep(door, [&] { reader_(door); }); });
    }
    /// The failure reading raises, as number and location; {0, 0} when it raises none.
    std::pair<int, int> ReadFailure() {
        return FailurePlace([&] { reader_(door); });
    }
    /// The caller's session changed time, flags, level, graphics, node chat and language since
    /// the door started.
    void PlaySession() {
        DoorSession& s = door.session;
        s.writeBack.minutesLeft = 31;
        s.writeBack.minutesUsed = 29;
        s.writeBack.printerOn = -1;
        s.writeBack.pageBell = 0;
        s.writeBack.callerAlarm = -1;
        s.writeBack.sysopNextFlag = "N";
        s.account.securityLevel = 30;
        s.account.graphicsText = "N";
        s.account.nodeChatStatus = "U";
        s.account.languageExtension = " .DE";
    }
    int Write() {
        ScopedWorkingDirectory here(bbs.dir.path());
        return RunToEnd([&] { WriteDropFile(door); });
    }
    std::string ErrorLog() const {
        return bbs.dir.Exists("VARNEL.ERR") ? bbs.dir.Read("VARNEL.ERR") : std::string();
    }

    ScopedEnv noPcbDat{"PCBDAT", nullptr};
    PcboardBbs bbs;

  private:
    void (*reader_)(Door&);
};

}  // namespace zorvane::test
