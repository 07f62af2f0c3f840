// Reading and writing the door's files: whole files, text lines, atomic replacement, locked
// appends and records in place.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"

namespace zorvane {
namespace {

constexpr char kEndOfFileMark = 26;  // SUB, the DOS end-of-file mark
constexpr size_t kLongestLine = 64 * 1024;
constexpr std::string_view kTemporaryMark = ".zv";  // between the hidden name and the writer's pid

// Closes the descriptor on the way out, whichever way that is.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }
    // Hands the descriptor over to the caller, who closes it from then on.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, so a failure to write back on close is reported; returns errno or 0.
    int Close() {
        int result = close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

std::string PathForWriting(std::string_view dosPath) {
    std::string path = ResolvePathForWrite(dosPath);
    if (path.empty()) RaiseFailure(64, 0, std::string(dosPath) + ": empty file name");
    return path;
}

// What a file that is not a regular one is, for the SysOp reading the error's detail.
std::string_view KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "FIFO";
    if (S_ISCHR(mode)) return "character device";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISSOCK(mode)) return "socket";
    return "special file";
}

// What a file may be besides a regular one: a log that is only appended to may be a character
// device (/dev/null keeps nothing); a file the door reads or rewrites may not.
enum class Accepts { kRegular, kRegularOrDevice };

// A FIFO or a device would hold the door in its open or read for ever, or feed it without end.
// A directory is reported as the system names it.
void CheckKind(const struct stat& status, const std::string& path, Accepts accepts) {
    if (S_ISREG(status.st_mode)) return;
    if (accepts == Accepts::kRegularOrDevice && S_ISCHR(status.st_mode)) return;
    if (S_ISDIR(status.st_mode)) RaiseFileFailure(EISDIR, path);
    RaiseFailure(75, 0,
                 path + ": not a regular file (" + std::string(KindOfFile(status.st_mode)) + ")");
}

// Opens a file of a kind `accepts` allows. The file is looked at before it is opened (a FIFO
// or device refused is never opened) and again once open, in case it was swapped in between;
// the open itself never waits, so a FIFO cannot hold it, and never makes a terminal the
// door's controlling one.
int OpenOrRaise(const std::string& path, int flags, mode_t mode = 0,
                Accepts accepts = Accepts::kRegular) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) CheckKind(status, path, accepts);
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Creating a file in a directory that exists cannot give ENOENT: the directory is
        // missing.
        if (errno == ENOENT && (flags & O_CREAT)) {
            RaiseFailure(76, 0, path + ": directory not found");
        }
        RaiseFileFailure(errno, path);
    }
    FileHandle file(fd);
    if (fstat(fd, &status) != 0) RaiseFileFailure(errno, path);
    CheckKind(status, path, accepts);
    return file.Release();
}

// Writes every byte, at `offset` or (when negative) at the current position.
void WriteAll(int fd, std::string_view bytes, int64_t offset, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = offset < 0 ? write(fd, bytes.data() + done, bytes.size() - done)
                               : pwrite(fd, bytes.data() + done, bytes.size() - done,
                                        static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseFileFailure(errno, path);
        if (n == 0) RaiseFileFailure(EIO, path);
        done += static_cast<size_t>(n);
    }
}

// Reads until `limit` bytes or the end of the file, from `offset` or the current position.
// The bytes go straight into the string, which grows as they come: a buffer on the stack
// would stay resident in every node's memory for as long as the call lasts.
std::string ReadUpTo(int fd, size_t limit, int64_t offset, const std::string& path) {
    std::string bytes;
    size_t chunk = 4096;
    while (bytes.size() < limit) {
        const size_t had = bytes.size();
        const size_t want = std::min(chunk, limit - had);
        bytes.resize(had + want);
        ssize_t n = offset < 0
                        ? read(fd, bytes.data() + had, want)
                        : pread(fd, bytes.data() + had, want, static_cast<off_t>(offset + had));
        bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseFileFailure(errno, path);
        if (n == 0) break;
        chunk = std::min<size_t>(chunk * 2, 65536);
    }
    return bytes;
}

// Waits in the kernel until no other process holds the file's lock, then holds it.
void LockExclusive(int fd, const std::string& path) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) RaiseFileFailure(errno, path);
    }
}

// Opens an existing regular file found regardless of case.
int OpenExisting(std::string_view dosPath, int flags, std::string& path) {
    path = FindExistingPath(dosPath);
    return OpenOrRaise(path, flags);
}

void CheckRecordNumbers(std::string_view dosPath, int64_t offset, int64_t length) {
    if (offset < 0 || length < 0) RaiseFailure(63, 0, std::string(dosPath) + ": bad record number");
}

// The file a replacement goes to: a symbolic link is followed so the link itself stays.
std::string ReplacementTarget(const std::string& path, struct stat& old, bool& exists) {
    exists = stat(path.c_str(), &old) == 0;
    if (!exists) return path;
    CheckKind(old, path, Accepts::kRegular);
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string target = real;
            free(real);
            return target;
        }
    }
    return path;
}

// The directory part of `target` ("" or ending in a slash) and the start of the hidden name
// every temporary copy of it takes: "." + the file's name (kept short enough for the suffix)
// + ".zv". The writer's pid and a count follow.
struct TemporaryNames {
    std::string dir;
    std::string prefix;
};

TemporaryNames TemporaryNamesFor(const std::string& target) {
    size_t slash = target.rfind('/');
    TemporaryNames names;
    names.dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // Keep room for the suffix within the longest name a directory allows.
    names.prefix =
        "." + target.substr(names.dir.size()).substr(0, 200) + std::string(kTemporaryMark);
    return names;
}

// The writer's pid in a temporary copy's name ("<prefix><pid>-<count>"), or 0 when the name
// is not one of those copies.
pid_t WriterOfTemporary(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return 0;
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)) || dash > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

// Removes the temporary copies of `target` that a writer killed in the middle left behind
// (they hold the whole new file): those whose process is gone. A copy of a live process may
// be on its way to replacing the file and is left alone. Best effort: whatever cannot be
// listed or removed waits for the next write.
void RemoveStaleTemporaries(const TemporaryNames& names) {
    DIR* listing = opendir(names.dir.empty() ? "." : names.dir.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        const pid_t writer = WriterOfTemporary(entry->d_name, names.prefix);
        if (writer > 0 && kill(writer, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& name : stale) unlink((names.dir + name).c_str());
}

// Creates a fresh hidden file beside the target, readable and writable by its owner at most
// and never more than `mostMode` allows, so the new content is no more exposed than the old
// file was while it is written; O_EXCL makes sure it is ours alone.
int CreateTemporary(const TemporaryNames& names, const std::string& target, mode_t mostMode,
                    std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        tempPath = names.dir + names.prefix + std::to_string(getpid()) + "-" +
                   std::to_string(counter.fetch_add(1));
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                      mostMode & 0600);
        if (fd >= 0) return fd;
        if ((errno == EEXIST && attempt < 100) || errno == EINTR) continue;
        if (errno == ENOENT) RaiseFailure(76, 0, target + ": directory not found");
        RaiseFileFailure(errno, target);
    }
}

// The permissions a new file gets: 0666 less the umask (which is only read here).
mode_t NewFileMode() {
    const mode_t mask = umask(077);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable. Best effort: the new content is already on disk.
void FlushDirectoryOf(const std::string& target) {
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes the content, then gives the copy the old file's owner and permissions (or a new
// file's), so it takes the old file's place as it was.
void WriteTemporary(int fd, std::string_view content, const struct stat* old,
                    const std::string& target) {
    WriteAll(fd, content, -1, target);
    if (old) {
        // The owner first: changing it may clear set-id bits that fchmod then puts back.
        if (old->st_uid != geteuid() || old->st_gid != getegid()) {
            int ignored = fchown(fd, old->st_uid, old->st_gid);  // allowed only to root
            (void)ignored;
        }
    }
    if (fchmod(fd, old ? old->st_mode & 07777 : NewFileMode()) != 0) {
        RaiseFileFailure(errno, target);
    }
    if (fsync(fd) != 0) RaiseFileFailure(errno, target);
}

// Opens the file at `path` for locking, creating it when missing (`created` tells which); a file
// removed between the two opens is looked for again.
int OpenForLocking(const std::string& path, bool& created) {
    for (int attempt = 0;; ++attempt) {
        int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        created = fd >= 0;
        if (created) return fd;
        if (errno == EINTR) continue;
        if (errno == ENOENT) RaiseFailure(76, 0, path + ": directory not found");
        if (errno != EEXIST) RaiseFileFailure(errno, path);
        // Not blocking: a FIFO must not hold the door here; it is refused below.
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) return fd;
        // Gone again, or a link to nothing (which would be found existing for ever).
        if ((errno == ENOENT && attempt < 100) || errno == EINTR) continue;
        RaiseFileFailure(errno, path);
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `path` still names the file `held` is the status of.
bool StillNamed(const std::string& path, const struct stat& held) {
    struct stat now {};
    return stat(path.c_str(), &now) == 0 && SameFile(now, held);
}

}  // namespace

std::string ReadWholeFile(std::string_view dosPath) {
    if (FileSystem* files = InstalledFileSystem()) return files->ReadWholeFile(dosPath);
    std::string path;
    FileHandle file(OpenExisting(dosPath, O_RDONLY, path));
    return ReadUpTo(file.fd(), SIZE_MAX, -1, path);
}

int ReadabilityError(std::string_view dosPath) {
    if (FileSystem* files = InstalledFileSystem()) return files->ReadabilityError(dosPath);
    const std::optional<std::string> found = FindPath(dosPath);
    if (!found) return ENOENT;
    const int fd = open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    text = text.substr(0, text.find(kEndOfFileMark));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // An overlong line is held to its first 64 KiB; the rest of it is skipped.
        lines.emplace_back(line.substr(0, kLongestLine));
        start = end + 1;
    }
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ReplaceFile(std::string_view dosPath, std::string_view content,
                 const std::function<void()>& beforeRename) {
    if (FileSystem* files = InstalledFileSystem()) {
        return files->ReplaceFile(dosPath, content, beforeRename);
    }
    struct stat old {};
    bool exists = false;
    std::string target = ReplacementTarget(PathForWriting(dosPath), old, exists);
    const TemporaryNames names = TemporaryNamesFor(target);
    RemoveStaleTemporaries(names);
    std::string tempPath;
    FileHandle temp(CreateTemporary(names, target, exists ? old.st_mode : 0600, tempPath));
    try {
        WriteTemporary(temp.fd(), content, exists ? &old : nullptr, target);
        if (int err = temp.Close()) RaiseFileFailure(err, target);
        if (beforeRename) beforeRename();
        if (rename(tempPath.c_str(), target.c_str()) != 0) RaiseFileFailure(errno, target);
    } catch (...) {
        unlink(tempPath.c_str());
        throw;
    }
    FlushDirectoryOf(target);
}

void AppendBlock(std::string_view dosPath, std::string_view block) {
    if (FileSystem* files = InstalledFileSystem()) return files->AppendBlock(dosPath, block);
    std::string path = PathForWriting(dosPath);
    FileHandle file(
        OpenOrRaise(path, O_WRONLY | O_APPEND | O_CREAT, 0666, Accepts::kRegularOrDevice));
    LockExclusive(file.fd(), path);
    WriteAll(file.fd(), block, -1, path);
    // Unlocked explicitly: a copy of the descriptor left in a forked child would keep it held.
    flock(file.fd(), LOCK_UN);
    if (int err = file.Close()) RaiseFileFailure(err, path);
}

void UpdateFileLocked(std::string_view dosPath,
                      const std::function<std::optional<std::string>(const std::string&)>& update) {
    if (FileSystem* files = InstalledFileSystem()) return files->UpdateFileLocked(dosPath, update);
    for (;;) {
        const std::string path = PathForWriting(dosPath);
        bool created = false;
        FileHandle file(OpenForLocking(path, created));
        struct stat held {};
        if (fstat(file.fd(), &held) != 0) RaiseFileFailure(errno, path);
        if (S_ISDIR(held.st_mode)) RaiseFileFailure(EISDIR, path);
        if (!S_ISREG(held.st_mode)) RaiseFailure(75, 0, path + ": not a regular file");
        LockExclusive(file.fd(), path);
        // The process before this one may have replaced the file (a new one at the name) or
        // removed the one it created; only the file at the name counts.
        if (!StillNamed(path, held)) continue;
        bool replaced = false;
        try {
            const std::string content = ReadUpTo(file.fd(), SIZE_MAX, 0, path);
            if (const std::optional<std::string> replacement = update(content)) {
                ReplaceFile(path, *replacement);
                replaced = true;
            }
        } catch (...) {
            if (created && StillNamed(path, held)) unlink(path.c_str());
            flock(file.fd(), LOCK_UN);
            throw;
        }
        if (created && !replaced && StillNamed(path, held)) unlink(path.c_str());
        flock(file.fd(), LOCK_UN);
        return;
    }
}

void AppendRecords(std::string_view dosPath, std::string_view records, int64_t recordLength) {
    if (FileSystem* files = InstalledFileSystem()) {
        return files->AppendRecords(dosPath, records, recordLength);
    }
    if (recordLength <= 0) {
        RaiseFailure(63, 0, std::string(dosPath) + ": bad record length");
    }
    std::string path = PathForWriting(dosPath);
    // Not O_APPEND: the records may have to go over a broken last record.
    FileHandle file(OpenOrRaise(path, O_WRONLY | O_CREAT, 0666, Accepts::kRegularOrDevice));
    LockExclusive(file.fd(), path);
    // Measured under the lock, so another node's records cannot land between the measuring
    // and the writing.
    struct stat status {};
    if (fstat(file.fd(), &status) != 0) RaiseFileFailure(errno, path);
    const int64_t length = static_cast<int64_t>(status.st_size);
    WriteAll(file.fd(), records, length - length % recordLength, path);
    flock(file.fd(), LOCK_UN);
    if (int err = file.Close()) RaiseFileFailure(err, path);
}

void WriteAt(std::string_view dosPath, int64_t offset, std::string_view bytes) {
    if (FileSystem* files = InstalledFileSystem()) return files->WriteAt(dosPath, offset, bytes);
    CheckRecordNumbers(dosPath, offset, 0);
    std::string path;
    FileHandle file(OpenExisting(dosPath, O_WRONLY, path));
    WriteAll(file.fd(), bytes, offset, path);
    if (int err = file.Close()) RaiseFileFailure(err, path);
}

std::string ReadAt(std::string_view dosPath, int64_t offset, int64_t length) {
    if (FileSystem* files = InstalledFileSystem()) return files->ReadAt(dosPath, offset, length);
    CheckRecordNumbers(dosPath, offset, length);
    std::string path;
    FileHandle file(OpenExisting(dosPath, O_RDONLY, path));
    std::string bytes = ReadUpTo(file.fd(), static_cast<size_t>(length), offset, path);
    if (bytes.size() < static_cast<size_t>(length)) {
        RaiseFailure(62, 0, path + ": input past end of file");
    }
    return bytes;
}

}  // namespace zorvane
