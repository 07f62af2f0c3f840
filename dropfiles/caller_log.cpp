#include "dropfiles/caller_log.h"

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

// The text width plus CR LF must equal this length, or later records would miss their boundaries.
constexpr size_t kRecordLength = 64;
constexpr size_t kTextWidth = 62;

}  // namespace

std::string CallerLogPath(const DoorSession& s) {
    if (s.bbs.nodeNumber > 0) return s.bbs.callerLogPath + std::to_string(s.bbs.nodeNumber);
    return s.bbs.callerLogPath;
}

std::vector<std::string> CallerLogTexts(const DoorSession& s, const WallTime& now) {
    const std::string minutes = (s.writeBack.minutesUsed < 0 ? "" : " ") +
                                std::to_string(static_cast<int>(s.writeBack.minutesUsed));
    const std::string date = DateMmDdYy(now);
    const std::string time = TimeHhMm(now);
    return {
        "      Logged off from (" + s.bbs.doorName + ")",
        "      Minutes Used:" + minutes,
        date + " (" + time + ") (" + std::to_string(s.bbs.nodeNumber) + ") " +
            std::string(TrimBlanks(s.account.userName)) + " Off Normally",
        std::string(kTextWidth, '*'),
    };
}

std::string CallerLogRecord(std::string_view text) {
    // Cutting comes first, so the resize can only pad; an empty text gives 62 blanks.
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
    AppendRecords(CallerLogPath(s), block, static_cast<int64_t>(kRecordLength));
}

}  // namespace zorvane
