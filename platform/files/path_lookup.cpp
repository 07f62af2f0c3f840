// Finding DOS names on a case-sensitive file system, and the classic error numbers for what the
// system reports.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"

namespace zorvane {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x < 128 && y < 128) {
            if (std::tolower(x) != std::tolower(y)) return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

namespace {

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The name under which `name` exists in `dir`, or nothing (with `err` set to ENOENT, or
// ENOTDIR when `dir` is not a directory).
std::optional<std::string> FindComponent(const std::string& dir, const std::string& name,
                                         int& err) {
    if (FileSystem* files = InstalledFileSystem()) return files->FindEntry(dir, name, err);
    struct stat st {};
    if (lstat(JoinPath(dir, name).c_str(), &st) == 0) return name;
    if (errno == ENOTDIR) {
        err = ENOTDIR;
        return std::nullopt;
    }
    // Anything but "not there" (no search permission, a name too long) is left for the open
    // that follows to report as what it is.
    if (errno != ENOENT) return name;

    DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr) {
        err = errno == ENOTDIR ? ENOTDIR : ENOENT;
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = readdir(listing)) {
        std::string_view candidate = entry->d_name;
        if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    closedir(listing);
    if (!best) err = ENOENT;
    return best;
}

// A path followed as far as it exists on disk.
struct Lookup {
    std::string path;    // components found, then the rest as given
    size_t missing = 0;  // components not found (0 when the whole path exists)
    int err = 0;         // why the first missing component was not found
};

Lookup LookUp(std::string_view dosPath) {
    std::string normal = NormalisePath(dosPath);
    std::vector<std::string> parts = SplitComponents(normal);
    Lookup found;
    if (!normal.empty() && normal.front() == '/') found.path = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<std::string> onDisk;
        if (found.missing == 0) onDisk = FindComponent(found.path, parts[i], found.err);
        if (!onDisk) ++found.missing;
        found.path = JoinPath(found.path, onDisk ? *onDisk : parts[i]);
    }
    return found;
}

}  // namespace

std::string NormalisePath(std::string_view dosPath) {
    std::string path(dosPath);
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        path.erase(0, 2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::optional<std::string> FindPath(std::string_view dosPath) {
    Lookup found = LookUp(dosPath);
    if (found.path.empty() || found.missing > 0) return std::nullopt;
    return found.path;
}

std::string FindExistingPath(std::string_view dosPath) {
    Lookup found = LookUp(dosPath);
    if (found.path.empty()) RaiseFailure(64, 0, std::string(dosPath) + ": empty file name");
    if (found.missing == 0) return found.path;
    // Only the last component missing, from a directory that exists: the file is not there.
    if (found.missing == 1 && found.err == ENOENT) RaiseFileFailure(ENOENT, found.path);
    RaiseFailure(76, 0, found.path + ": " + std::generic_category().message(found.err));
}

std::string ResolvePathForWrite(std::string_view dosPath) {
    return LookUp(dosPath).path;
}

int16_t ErrorNumberForErrno(int err) {
    switch (err) {
        case ENOENT:
            return 53;
        case ENOTDIR:
            return 76;
        case EACCES:
        case EPERM:
        case EROFS:
            return 70;
        case EISDIR:
            return 75;
        case ENOSPC:
        case EDQUOT:
            return 61;
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return 64;
        case EMFILE:
        case ENFILE:
            return 67;
        default:
            return 57;  // EIO and whatever else the device reports
    }
}

void RaiseFileFailure(int err, std::string_view path) {
    RaiseFailure(ErrorNumberForErrno(err), 0,
                 std::string(path) + ": " + std::generic_category().message(err));
}

}  // namespace zorvane
