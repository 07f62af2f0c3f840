#pragma once
// Files held in memory in place of the disk, for harnesses that read and write thousands of
// files a second (the fuzz targets). Installed, it serves every file function of files.h with
// the disk's answers and run-time failures; file_system_test holds it to the disk's behaviour.
//
// Paths are kept as the lookup builds them: "DOOR.SYS" in the current directory, "/tmp/a/B"
// from the root; a directory exists when some file lies inside it (the current directory and
// the root always do). Names of "." or ".." and doubled slashes are not followed.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace zorvane::test {

class MemoryFiles final : public FileSystem {
  public:
    MemoryFiles() = default;
    ~MemoryFiles() override;
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    /// Puts this in place of the disk until Uninstall or the end of this object.
    void Install();
    void Uninstall();

    /// Writes `content` as the file `path`, replacing whatever it held.
    void Put(const std::string& path, std::string_view content) { files_[path] = content; }
    /// The bytes of the file `path` exactly as named, or nothing when there is no such file.
    std::optional<std::string> Get(const std::string& path) const;
    void Remove(const std::string& path) { files_.erase(path); }
    void Clear() { files_.clear(); }

    std::optional<std::string> FindEntry(const std::string& dir, const std::string& name,
                                         int& err) override;
    int ReadabilityError(std::string_view dosPath) override;
    std::string ReadWholeFile(std::string_view dosPath) override;
    void ReplaceFile(std::string_view dosPath, std::string_view content,
                     const std::function<void()>& beforeRename) override;
    void UpdateFileLocked(
        std::string_view dosPath,
        const std::function<std::optional<std::string>(const std::string&)>& update) override;
    void AppendBlock(std::string_view dosPath, std::string_view block) override;
    void AppendRecords(std::string_view dosPath, std::string_view records,
                       int64_t recordLength) override;
    void WriteAt(std::string_view dosPath, int64_t offset, std::string_view bytes) override;
    std::string ReadAt(std::string_view dosPath, int64_t offset, int64_t length) override;

  private:
    // A file found by the lookup; `file` is null when the path names a directory.
    struct Found {
        std::string path;
        std::string* file;
    };

    bool IsFile(const std::string& path) const { return files_.count(path) != 0; }
    bool IsDirectory(const std::string& path) const;
    Found ExistingFile(std::string_view dosPath);
    // An existing file opened for writing: a directory fails as the open would.
    std::string& FileOpenedForWriting(std::string_view dosPath);
    // The path a write creates or changes, after the checks the disk would make.
    std::string PathForWriting(std::string_view dosPath) const;

    std::map<std::string, std::string> files_;
    bool installed_ = false;
    FileSystem* previous_ = nullptr;
};

}  // namespace zorvane::test
