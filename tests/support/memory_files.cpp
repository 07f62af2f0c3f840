/*
 * Serves file reads and writes from a map of paths to bytes, raising numbered failures where the
 * disk would refuse. Directories are not stored: they follow from the paths of the files inside
 * them, which the map's sorted order keeps together. Reads go through ExistingFile, while writes
 * that may create a file go through PathForWriting, which makes its checks before the map changes.
 * Install keeps the file system it displaces and Uninstall puts that one back, so nested installs
 * must be undone in reverse order.
 */
#include "support/memory_files.h"

#include <errno.h>

#include "platform/files/files.h"
#include "platform/os/failure.h"

namespace zorvane::test {
namespace {

// An empty `dir` is the current directory and adds nothing; the root already ends in a slash, so
// "/" and "tmp" give "/tmp".
std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// What a file's path starts with inside `dir`.
std::string PrefixOf(const std::string& dir) {
    // The closing slash keeps neighbours apart: "/tmp/a/" takes in "/tmp/a/B" but not "/tmp/ab".
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    // For "/B" the slash is at 0, and cutting there would give "", the current directory, instead
    // of the root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `bytes` over `file` at `offset`, as pwrite would: a gap before them reads as zeros,
// and writing nothing changes nothing.
void WriteInto(std::string& file, int64_t offset, std::string_view bytes) {
    // Without this return, an empty write past the end would still lengthen the file through the
    // resize.
    if (bytes.empty()) return;
    const size_t at = static_cast<size_t>(offset);
    // With 3 bytes held, writing 2 at offset 5 first grows the file to 7, and bytes 3 and 4 stay
    // zero.
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
}

// Must run before offsets and lengths are cast to size_t, where a negative number would become a
// huge one.
void CheckRecordNumbers(std::string_view dosPath, int64_t offset, int64_t length) {
    if (offset < 0 || length < 0) RaiseFailure(63, 0, std::string(dosPath) + ": bad record number");
}

}  // namespace

MemoryFiles::~MemoryFiles() {
    // The installed pointer leads to this object, so it has to be withdrawn before the object
    // goes.
    Uninstall();
}

void MemoryFiles::Install() {
    // A second Install would save this object as its own predecessor, and Uninstall would then put
    // it back instead of the disk.
    if (installed_) return;
    previous_ = InstallFileSystem(this);
    installed_ = true;
}

void MemoryFiles::Uninstall() {
    if (!installed_) return;
    InstallFileSystem(previous_);
    installed_ = false;
}

std::optional<std::string> MemoryFiles::Get(const std::string& path) const {
    const auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return found->second;
}

bool MemoryFiles::IsDirectory(const std::string& path) const {
    if (path.empty() || path == "/") return true;
    const std::string prefix = PrefixOf(path);
    // Keys that start with the prefix sort directly from this position, so looking at one key is
    // enough.
    const auto next = files_.lower_bound(prefix);
    return next != files_.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

std::optional<std::string> MemoryFiles::FindEntry(const std::string& dir, const std::string& name,
                                                  int& err) {
    if (IsFile(dir)) {
        err = ENOTDIR;
        return std::nullopt;
    }
    const std::string path = JoinPath(dir, name);
    // The exact name wins before case is ignored, so "DOOR.SYS" and "door.sys" can both be held
    // and each is found under its own name.
    if (IsFile(path) || IsDirectory(path)) return name;
    // The directory's listing: the first component of every path inside it.
    const std::string prefix = PrefixOf(dir);
    std::optional<std::string> best;
    for (auto at = files_.lower_bound(prefix);
         at != files_.end() && at->first.compare(0, prefix.size(), prefix) == 0; ++at) {
        const std::string_view rest = std::string_view(at->first).substr(prefix.size());
        const std::string_view entry = rest.substr(0, rest.find('/'));
        // Among names that differ only in case the smallest in byte order wins, "Door.Sys" before
        // "door.sys". A directory comes up once for each file inside it, and the repeats change
        // nothing.
        if (!entry.empty() && SameNameIgnoringCase(entry, name) && (!best || entry < *best)) {
            best = std::string(entry);
        }
    }
    // `err` is written only when nothing is returned; after a success it keeps its old value.
    if (!best) err = ENOENT;
    return best;
}

int MemoryFiles::ReadabilityError(std::string_view dosPath) {
    return FindPath(dosPath) ? 0 : ENOENT;  // every file held opens
}

MemoryFiles::Found MemoryFiles::ExistingFile(std::string_view dosPath) {
    Found found{FindExistingPath(dosPath), nullptr};
    const auto file = files_.find(found.path);
    // Points at the string in the map itself, so a write through it changes the file; the pointer
    // holds until that entry is erased.
    if (file != files_.end()) found.file = &file->second;
    return found;
}

std::string& MemoryFiles::FileOpenedForWriting(std::string_view dosPath) {
    const Found found = ExistingFile(dosPath);
    if (!found.file) RaiseFileFailure(EISDIR, found.path);
    return *found.file;
}

std::string MemoryFiles::PathForWriting(std::string_view dosPath) const {
    const std::string path = ResolvePathForWrite(dosPath);
    if (path.empty()) RaiseFailure(64, 0, std::string(dosPath) + ": empty file name");
    // A file already held needs no look at its parents, since its own path proves that they exist.
    if (IsFile(path)) return path;
    if (IsDirectory(path)) RaiseFileFailure(EISDIR, path);
    // Tests each parent from the top, starting at 1 to pass over the root's slash: for "/tmp/a/B"
    // these are "/tmp" and "/tmp/a". This comes before the check for a missing directory, which
    // would otherwise report 76 where a file stands in the way.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (IsFile(path.substr(0, slash))) RaiseFileFailure(ENOTDIR, path);
    }
    if (!IsDirectory(ParentOf(path))) RaiseFailure(76, 0, path + ": directory not found");
    return path;
}

std::string MemoryFiles::ReadWholeFile(std::string_view dosPath) {
    const Found found = ExistingFile(dosPath);
    if (!found.file) RaiseFileFailure(EISDIR, found.path);
    return *found.file;
}

void MemoryFiles::ReplaceFile(std::string_view dosPath, std::string_view content,
                              const std::function<void()>& beforeRename) {
    // The path is checked first, so a target that cannot be written fails before the callback
    // runs.
    const std::string path = PathForWriting(dosPath);
    if (beforeRename) beforeRename();  // the file stays as it was when this throws
    files_[path] = content;
}

void MemoryFiles::UpdateFileLocked(
    std::string_view dosPath,
    const std::function<std::optional<std::string>(const std::string&)>& update) {
    // One process at a time, so the lock is never waited for; a file that was missing stays
    // missing unless the update fills it.
    const std::string path = PathForWriting(dosPath);
    const auto found = files_.find(path);
    // The update sees an empty string for a missing file as well as for an empty one. Returning
    // nothing leaves the map alone, while returning an empty string creates or empties the file.
    const std::optional<std::string> replacement =
        update(found == files_.end() ? std::string() : found->second);
    if (replacement) files_[path] = *replacement;
}

void MemoryFiles::AppendBlock(std::string_view dosPath, std::string_view block) {
    // A missing file is created here, even by an empty block.
    files_[PathForWriting(dosPath)].append(block);
}

void MemoryFiles::AppendRecords(std::string_view dosPath, std::string_view records,
                                int64_t recordLength) {
    // Stands before the remainder below, which would divide by zero, and before the lookup that
    // creates a missing file.
    if (recordLength <= 0) RaiseFailure(63, 0, std::string(dosPath) + ": bad record length");
    std::string& file = files_[PathForWriting(dosPath)];
    const int64_t length = static_cast<int64_t>(file.size());
    // Starts at the end of the last whole record, so a partial one is written over: 70 bytes in
    // records of 32 leave 6 over, and the write begins at 64.
    WriteInto(file, length - length % recordLength, records);
}

void MemoryFiles::WriteAt(std::string_view dosPath, int64_t offset, std::string_view bytes) {
    CheckRecordNumbers(dosPath, offset, 0);
    WriteInto(FileOpenedForWriting(dosPath), offset, bytes);
}

std::string MemoryFiles::ReadAt(std::string_view dosPath, int64_t offset, int64_t length) {
    CheckRecordNumbers(dosPath, offset, length);
    const Found found = ExistingFile(dosPath);
    // Only a regular file is opened, even to read nothing.
    if (!found.file) RaiseFileFailure(EISDIR, found.path);
    const size_t at = static_cast<size_t>(offset);
    // substr throws when its start is past the end, so such an offset yields no bytes here. With
    // 10 bytes held, 4 asked for at offset 8 give only 2 and raise 62; a length of 0 succeeds at
    // any offset.
    std::string bytes =
        at < found.file->size() ? found.file->substr(at, static_cast<size_t>(length)) : "";
    if (bytes.size() < static_cast<size_t>(length)) {
        RaiseFailure(62, 0, found.path + ": input past end of file");
    }
    return bytes;
}

}  // namespace zorvane::test
