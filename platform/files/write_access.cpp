/*
 * Predicts, without writing, whether a write would succeed, by asking stat and faccessat about the
 * path as the lookup finds it. The folder check is the base: a missing file falls back to it, and
 * replacing starts with it, since a rename changes the folder. Nothing returned means no obstacle
 * was found. The answer holds only for the moment of asking, so the write itself can still fail.
 */
#include "platform/files/write_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/files.h"
#include "platform/os/user_names.h"

namespace zorvane {
namespace {

// The system's reason, and for a refused permission who owns the place and who asks.
WriteProblem ProblemOf(int error, const std::string& path) {
    std::string reason = std::strerror(error);
    if (error == EACCES || error == EPERM) {
        // `error` is a copy, so the stat inside OwnerAndMode may change errno without altering the
        // number returned below.
        const std::string owner = OwnerAndMode(path);
        reason += " (" + (owner.empty() ? std::string() : owner + "; ") + "the door runs as " +
                  UserName(geteuid()) + ")";
    }
    return {ErrorNumberForErrno(error), reason};
}

std::optional<WriteProblem> AccessProblem(const std::string& path, int mode) {
    // AT_EACCESS tests the effective user, the one an open is judged by and the one named in the
    // reason.
    if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return std::nullopt;
    return ProblemOf(errno, path);
}

WriteProblem NotARegularFile(mode_t mode) {
    return {75, "not a regular file (" + std::string(KindOfFile(mode)) + ")"};
}

}  // namespace

std::string OwnerAndMode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return "owned by " + UserName(info.st_uid) + ", mode " + mode;
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // Keeps the root's slash: "/a.txt" gives "/", while "logs/a.txt" gives "logs".
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::optional<WriteProblem> FolderWriteProblem(std::string_view folder) {
    std::string path = folder.empty() ? "." : std::string(folder);
    if (const std::optional<std::string> found = FindPath(path)) path = *found;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Told apart here because ErrorNumberForErrno would turn ENOENT into 53, a missing file,
        // not 76.
        if (errno == ENOENT) return WriteProblem{76, "the folder is not there"};
        return ProblemOf(errno, path);
    }
    if (!S_ISDIR(info.st_mode)) return ProblemOf(ENOTDIR, path);
    return AccessProblem(path, W_OK | X_OK);
}

std::optional<WriteProblem> FileWriteProblem(std::string_view dosPath) {
    const std::optional<std::string> found = FindPath(dosPath);
    // For a missing LOGS/NEW.TXT the question becomes whether LOGS takes new files.
    if (!found) return FolderWriteProblem(FolderOf(ResolvePathForWrite(dosPath)));
    struct stat info {};
    if (stat(found->c_str(), &info) != 0) return ProblemOf(errno, *found);
    if (S_ISDIR(info.st_mode)) return ProblemOf(EISDIR, *found);
    if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) return NotARegularFile(info.st_mode);
    return AccessProblem(*found, W_OK);
}

std::optional<WriteProblem> ReplaceProblem(std::string_view dosPath) {
    const std::optional<std::string> found = FindPath(dosPath);
    const std::string path = found ? *found : ResolvePathForWrite(dosPath);
    if (std::optional<WriteProblem> folder = FolderWriteProblem(FolderOf(path))) return folder;
    if (!found) return std::nullopt;
    struct stat info {};
    if (stat(found->c_str(), &info) != 0) return ProblemOf(errno, *found);
    if (S_ISDIR(info.st_mode)) return ProblemOf(EISDIR, *found);
    if (!S_ISREG(info.st_mode)) return NotARegularFile(info.st_mode);
    // Write permission on the old file is not asked for: the rename needs it only on the folder.
    return AccessProblem(*found, R_OK);
}

}  // namespace zorvane
