#include "dropfiles/caller_log.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/text.h"

namespace zorvane {
namespace {

constexpr size_t kRecordLength = 64;
constexpr size_t kTextWidth = 62;

/// The length of the log as it stands, 0 when it does not exist yet.
int64_t LogLength(const std::string& path) {
    const std::optional<std::string> found = FindPath(path);
    struct stat status {};
    if (!found || ::stat(found->c_str(), &status) != 0) return 0;
    return static_cast<int64_t>(status.st_size);
}

}  // namespace

std::string CallerLogPath(const DoorSession& s) {
    if (s.nodeNumber > 0) return s.callerLogPath + std::to_string(s.nodeNumber);
    return s.callerLogPath;
}

std::vector<std::string> CallerLogTexts(const DoorSession& s, const WallTime& now) {
    const std::string minutes =
        (s.minutesUsed < 0 ? "" : " ") + std::to_string(static_cast<int>(s.minutesUsed));
    const std::string date = DateMmDdYy(now);
    const std::string time = TimeHhMm(now);
    return {
        "      Logged off from (" + s.doorName + ")",
        "      Minutes Used:" + minutes,
        date + " (" + time + ") (" + std::to_string(s.nodeNumber) + ") " +
            std::string(TrimBlanks(s.userName)) + " Off Normally",
        std::string(kTextWidth, '*'),
    };
}

std::string CallerLogRecord(std::string_view text) {
    std::string record(text.substr(0, kTextWidth));
    record.resize(kTextWidth, ' ');
    return record + "\r\n";
}

void AppendCallerLog(Door& door) {
    const DoorSession& s = door.session;
    std::string block;
    for (const std::string& text : CallerLogTexts(s, door.io.clock.Now())) {
        block += CallerLogRecord(text);
    }
    // One block, so another node appending to a shared log cannot come between the records.
    const std::string path = CallerLogPath(s);
    const int64_t length = LogLength(path);
    if (length % static_cast<int64_t>(kRecordLength) == 0) {
        AppendBlock(path, block);
    } else {
        WriteAt(path, length - length % static_cast<int64_t>(kRecordLength), block);
    }
}

}  // namespace zorvane
