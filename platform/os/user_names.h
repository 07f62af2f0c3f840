#pragma once
// Users as the SysOp knows them: by name, read from the password file itself, since the name
// service library cannot be used by a static door.
#include <sys/types.h>

#include <string>

namespace zorvane {

/// The name /etc/passwd gives `uid`, or "user <uid>" when it names none.
std::string UserName(uid_t uid);

}  // namespace zorvane
