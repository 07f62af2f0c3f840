#pragma once
// Everything a call may write, and whether this process can write it, asked before the caller
// is charged anything: a door that finds out at the first jackpot that its folder is not its
// own loses the win, the record and the caller's minutes. `zorvane check` reports the same list.
#include <optional>
#include <string>
#include <vector>

#include "platform/files/write_access.h"
#include "session/door.h"

namespace zorvane {

/// Location number of the start-up's check of what the door writes, in the error log.
inline constexpr i16 kWriteCheckLocation = 11;

/// What decides the places a call writes.
struct WritePlaces {
    std::string dropFilePath;            ///< as configured, placeholders replaced
    i16 dropFileKind = dropkind::kNone;  ///< which writer (if any) writes it back
    bool seat = false;                   ///< a seat socket is made for the call
    std::string winnerLogPath;           ///< empty when not known
};

/// One place the door writes, and why it could not when it could not.
struct WriteCheck {
    std::string what;  ///< "the door's folder /srv/door", "zorvane.log", "the winner file ..."
    std::optional<WriteProblem> problem;
};

/// Every place of `places` checked, in a fixed order: the door's folder (the temporary copies
/// of rewritten files and the files made there), zorvane.log, VARNEL.ERR, big-3.dat to
/// big-5.dat, the seats' folder, the drop file as its writer writes it, the winner file.
std::vector<WriteCheck> CheckDoorWrites(const WritePlaces& places);

/// The places of this session: its drop file and kind, its seat, and the winner file its
/// configuration's game lines name (read ahead without taking them from the stream).
WritePlaces WritePlacesOf(const Door& door);

/// Refuses the session when the door could not write one of its places: one failure naming
/// each place and the system's reason (the number matching the first reason), reported as a
/// fatal error at kWriteCheckLocation with the exit status exitstatus::kCannotWrite. Returns
/// when every place can be written.
void RefuseUnlessDoorCanWrite(Door& door);

}  // namespace zorvane
