#include "dropfiles/drop_file_write.h"

#include "display/fatal_error.h"

namespace zorvane {

bool WriteDropFile(Door& door) {
    try {
        switch (door.session.dropFileKind) {
            // The writers of the formats plug in here as each format is supported; until then
            // the BBS keeps the drop file it wrote.
            case dropkind::kPcboardSys:
            case dropkind::kUsersSys:
            case dropkind::kDoorSys:
            case dropkind::kCallInfo:
            case dropkind::kDorInfo:
            case dropkind::kSfDoors:
            case dropkind::kUserInfo:
            case dropkind::kTriBbs:
                return true;
            case 5:
            case dropkind::kGtUser:  // read only: the BBS keeps its own copy
                return true;
            default:
                return false;
        }
    } catch (const RuntimeFailure& failure) {
        ReportFatalError(door, failure.number, failure.location, failure.detail);
    }
}

}  // namespace zorvane
