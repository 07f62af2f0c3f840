#pragma once
// The BBS's caller log: records of 64 bytes, 62 characters of text padded with blanks and a
// CR LF. When the caller logs off from the door, four records tell the SysOp so.
#include <string>
#include <vector>

#include "session/door.h"

namespace zorvane {

/// The caller log of the node: `callerLogPath` followed by the node number when it is above 0,
/// else `callerLogPath` itself.
std::string CallerLogPath(const DoorSession& session);

/// The four texts of a log-off, before padding: "      Logged off from (" door name ")",
/// "      Minutes Used:" and the minutes with a sign blank, the date MM-DD-YY, time, node, the
/// caller's name and " Off Normally", and 62 asterisks.
std::vector<std::string> CallerLogTexts(const DoorSession& session, const WallTime& now);

/// One caller-log record: `text` cut or padded with blanks to 62 characters, then CR LF.
std::string CallerLogRecord(std::string_view text);

/// Appends the four log-off records to the node's caller log (created when missing). The
/// records start at a record boundary: a log whose length is not a whole number of records
/// gets them over its broken last record, as record-numbered writing places them; the length is
/// measured and the records written under one lock, so nodes sharing a log never mix. Raises the
/// file's failure (64 for an empty path, 76, 61 disk full, ...) at location 0.
void AppendCallerLog(Door& door);

}  // namespace zorvane
