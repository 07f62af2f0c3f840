#pragma once
// Whether this process may write where the door writes, asked of the system without writing
// anything, and told the way a SysOp mends it: the system's reason, who owns the file or folder
// and its mode, and which user the door runs as.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

/// Why a write would fail: the system error and a sentence for the SysOp.
struct WriteProblem {
    int16_t number = 0;  ///< the classic error number the write would raise (70, 75, 76, ...)
    std::string
        reason;  ///< "Permission denied (owned by root, mode 0755; the door runs as nobody)"
};

/// Files can be made, renamed and removed in `folder` (a DOS-style path found regardless of
/// case; "" or "." is the current directory). Nothing when they can.
std::optional<WriteProblem> FolderWriteProblem(std::string_view folder);

/// `dosPath` can be written in place or appended to: an existing file (found regardless of
/// case) must be a regular file or a character device and open for writing; a missing one must
/// be creatable in its folder.
std::optional<WriteProblem> FileWriteProblem(std::string_view dosPath);

/// `dosPath` can be replaced whole, as a rewritten file is (a copy beside it renamed over it):
/// its folder must take files and an existing file must be a regular file that opens for
/// reading (the lock is taken on it).
std::optional<WriteProblem> ReplaceProblem(std::string_view dosPath);

/// Who owns `path` and its permissions: "owned by root, mode 0755". Empty when it cannot be
/// looked at.
std::string OwnerAndMode(const std::string& path);

/// The folder a path's file lives in, as written ("" for a bare name).
std::string FolderOf(std::string_view path);

}  // namespace zorvane
