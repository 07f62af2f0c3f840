/*
 * Sends the session back to disk through the writer that matches dropFileKind. The choice rests on
 * the kind the reader left in the session, not on the path, so a reader has to have run first. A
 * true result means the kind is known, not that a file was written.
 */
#include "dropfiles/drop_file_write.h"

#include "display/fatal_error.h"
#include "dropfiles/drop_file_formats.h"
#include "platform/os/exit_status.h"

namespace zorvane {

bool WriteDropFile(Door& door) {
    try {
        switch (door.session.bbs.dropFileKind) {
            case dropkind::kPcboardSys:
                WritePcboardSys(door);
                return true;
            case dropkind::kUsersSys:
                WriteUsersSys(door);
                return true;
            case dropkind::kDoorSys:
                WriteDoorSys(door);
                return true;
            case dropkind::kCallInfo:
                WriteCallInfo(door);
                return true;
            case dropkind::kDorInfo:
                WriteDorInfo(door);
                return true;
            case dropkind::kSfDoors:
                WriteSfDoors(door);
                return true;
            case dropkind::kUserInfo:
                WriteUserInfo(door);
                return true;
            case dropkind::kTriBbs:
                WriteTriBbs(door);
                return true;
            case 5:
            case dropkind::kGtUser:     // read only: the BBS keeps its own copy
            case dropkind::kDoor32Sys:  // read only: BBSes do not read it back
                return true;
            default:
                return false;
        }
    } catch (const RuntimeFailure& failure) {
        // The writer's failure already carries its number and location, so both are passed on
        // unchanged. The status is set first because the report does not return.
        door.failureStatus = exitstatus::kDropFile;
        ReportFatalError(door, failure.number, failure.location, failure.detail);
    }
}

}  // namespace zorvane
