#pragma once
// Files as the door needs them on Linux: DOS names found regardless of case, text read with
// CR LF or LF, whole files replaced atomically, blocks appended under a lock, records written
// in place. Every failure raises the run-time error of the matching classic number (location 0;
// the calling module attaches its own) with the detail "<path>: <system message>".
//
// An empty path (or one that is only a drive letter) names no file: FindPath gives nothing and
// every operation that opens a file raises 64 (bad file name).
//
// Only regular files are read or rewritten; a file only appended to (a log) may also be a
// character device such as /dev/null. Every open is made without waiting, and any other kind
// of file under the name (a FIFO, a device, a socket) raises 75 (path/file access error) with
// the detail "<path>: not a regular file (FIFO)" (or "character device", "block device",
// "socket"); a directory raises 75 with the system's message.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

/// Turns a configured DOS-style path into a Linux one: backslashes become slashes; a drive
/// letter ("C:") at the front is dropped. Relative paths stay relative to the current directory.
std::string NormalisePath(std::string_view dosPath);

/// True when two file names differ at most in the case of ASCII letters; bytes above 127 are
/// code page characters and compare as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

/// Finds an existing file or directory for `dosPath`, comparing each component without regard
/// to (ASCII) letter case when no exact match exists. An exact match is preferred; among several
/// case variants the first in byte order wins. Returns the path as it exists on disk, or
/// nothing when some component is missing.
std::optional<std::string> FindPath(std::string_view dosPath);

/// FindPath for a file about to be opened: raises 64 for an empty path, 53 when the file is
/// missing from an existing directory, 76 when a directory on the way is missing or is a file.
std::string FindExistingPath(std::string_view dosPath);

/// FindPath, or when the file does not exist yet, the path with its existing directories as
/// found and the rest as given (for files about to be created). Empty for an empty path.
std::string ResolvePathForWrite(std::string_view dosPath);

/// The classic run-time error number for a system error (errno): 53 missing file, 76 missing
/// directory or a file where a directory is expected, 70 permission denied or read-only file
/// system, 75 a directory where a file is expected, 61 disk full or quota, 57 I/O error, 64 bad
/// or too long name, 67 too many open files; 57 for anything else. ENOENT alone cannot tell a
/// missing directory from a missing file and gives 53; the lookup raises 76 itself.
int16_t ErrorNumberForErrno(int err);

/// Raises the failure for system error `err` met on `path`, detail "<path>: <system message>".
[[noreturn]] void RaiseFileFailure(int err, std::string_view path);

/// Reads a whole file found by FindExistingPath. Raises 53 missing, 76 missing directory, 75 a
/// directory or any other file that is not a regular one, 70 permission denied (or what the
/// system error maps to).
std::string ReadWholeFile(std::string_view dosPath);

/// 0 when the file (found regardless of case) opens for reading, else the system's error:
/// ENOENT when no file of that name is there, or what the open met (EACCES, ELOOP, ENOENT for a
/// dangling link, ...). Never waits: a pipe without a writer opens at once.
int ReadabilityError(std::string_view dosPath);

/// Splits text into lines: CR LF and LF alone both end a line; a DOS end-of-file mark (SUB, 26)
/// ends the text. A last line without a line end still counts (a CR cut off from its LF at the
/// very end is dropped); an empty last line does not. A CR inside a line is kept. A line is
/// held to its first 64 KiB (65536 bytes); the rest of an overlong line is skipped, and the
/// next line starts after its line end as usual.
std::vector<std::string> SplitTextLines(std::string_view text);

/// Joins lines, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

/// Replaces the file at `dosPath` (found regardless of case, created when missing) with
/// `content`: writes a temporary file beside it, flushes it to disk and renames it over the
/// old one, keeping the old file's name, permissions and (when allowed) owner. A symbolic link
/// is followed, so the file it points at is replaced and the link stays. A new file gets
/// 0666 less the umask. A failure, or an exception from `beforeRename` (run just before the
/// rename; tests use it to simulate a crash), removes the temporary file and leaves the old file
/// byte for byte; failures raise the matching run-time error, 75 when the path is a directory or
/// a device.
///
/// The temporary file is hidden, beside the target (after a symbolic link), and named
/// "." + the target's name + ".zv" + the writer's pid + "-" + a count. It is created readable
/// and writable by its owner at most and never with a permission the old file lacks (0600 for
/// a new file), and takes the final permissions only once its content is written. A writer
/// killed before the rename leaves it behind: each replacement first removes the temporary
/// copies of the same file whose writer's process no longer exists; a live process's copy
/// is left alone.
void ReplaceFile(std::string_view dosPath, std::string_view content,
                 const std::function<void()>& beforeRename = {});

/// Reads and rewrites the file at `dosPath` (found regardless of case) under an exclusive lock
/// on it, held from the reading to the replacement, so processes updating the same file take
/// turns and each sees what the one before wrote. `update` gets the file's content and gives
/// the new content, which replaces the file as ReplaceFile does, or nothing to leave it as it
/// is. A missing file is created empty to be locked and removed again unless it is replaced. A
/// file replaced or removed while this one waited for the lock is opened and locked afresh.
/// Raises what ReplaceFile raises (75 for a directory or a device), and passes on what
/// `update` raises, the file left as it was.
void UpdateFileLocked(std::string_view dosPath,
                      const std::function<std::optional<std::string>(const std::string&)>& update);

/// Appends `block` under an exclusive lock (the file is created when missing), so processes
/// sharing the file never interleave. Waits for a lock held by another process.
void AppendBlock(std::string_view dosPath, std::string_view block);

/// Appends `records` to a file of `recordLength`-byte records under an exclusive lock (the file
/// is created when missing). They start after the file's last whole record, so a broken last
/// record is written over; the length is measured under the same lock, so processes sharing
/// the file never interleave. Waits for a lock held by another process. Raises 63 when
/// `recordLength` is not positive.
void AppendRecords(std::string_view dosPath, std::string_view records, int64_t recordLength);

/// Writes `bytes` at `offset` of an existing file (found regardless of case), leaving every
/// other byte as it was; writing at or past the end extends the file. Raises 53 when the file
/// is missing (it is never created here), 63 (bad record number) for a negative offset.
void WriteAt(std::string_view dosPath, int64_t offset, std::string_view bytes);

/// Reads exactly `length` bytes at `offset` of an existing file (found regardless of case).
/// Raises 62 (input past end) when the file holds fewer bytes from `offset`, 63 for a negative
/// offset or length.
std::string ReadAt(std::string_view dosPath, int64_t offset, int64_t length);

}  // namespace zorvane
