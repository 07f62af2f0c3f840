#pragma once
// Where the file functions of files.h find and keep the door's files. They work on the disk
// unless another FileSystem is installed in its place: the fuzz targets install one held in
// memory, so that an input costs no system call. Paths go through the same lookup either way
// (NormalisePath, then one component at a time through FindEntry), so a replacement answers
// exactly the questions the disk would be asked, with the same run-time failures.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    /// The name under which `name` exists (as a file or a directory) in the directory `dir`
    /// ("" the current one, as the lookup has found it so far): `name` itself when it exists
    /// as given, else its first case variant in byte order. Nothing, with `err` set to ENOENT,
    /// when there is none, or to ENOTDIR when `dir` is a file.
    virtual std::optional<std::string> FindEntry(const std::string& dir, const std::string& name,
                                                 int& err) = 0;

    // The file functions of files.h, with the same contracts.
    virtual int ReadabilityError(std::string_view dosPath) = 0;
    virtual std::string ReadWholeFile(std::string_view dosPath) = 0;
    virtual void ReplaceFile(std::string_view dosPath, std::string_view content,
                             const std::function<void()>& beforeRename) = 0;
    virtual void UpdateFileLocked(
        std::string_view dosPath,
        const std::function<std::optional<std::string>(const std::string&)>& update) = 0;
    virtual void AppendBlock(std::string_view dosPath, std::string_view block) = 0;
    virtual void AppendRecords(std::string_view dosPath, std::string_view records,
                               int64_t recordLength) = 0;
    virtual void WriteAt(std::string_view dosPath, int64_t offset, std::string_view bytes) = 0;
    virtual std::string ReadAt(std::string_view dosPath, int64_t offset, int64_t length) = 0;
};

/// The file system installed in place of the disk; null when the files are on the disk.
FileSystem* InstalledFileSystem();

/// Puts `files` in place of the disk (null puts the disk back) and returns the one it replaced.
/// Meant for a single-threaded harness: nothing else may touch a file while it switches.
FileSystem* InstallFileSystem(FileSystem* files);

}  // namespace zorvane
