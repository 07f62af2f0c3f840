#pragma once
// Users by number, for what the seat tells the SysOp: who listens at a seat, who holds it.
#include <sys/types.h>

#include <string>

namespace zorvane {

/// The login name of `uid` from the password file, or "user <uid>" when it has none.
std::string UserName(uid_t uid);
/// True for this program's own (effective) user and root: the only users a seat trusts.
bool IsOwnUserOrRoot(uid_t uid);
/// "root", or "<own user> or root": who a seat trusts, for its messages.
std::string TrustedUsers();

}  // namespace zorvane
