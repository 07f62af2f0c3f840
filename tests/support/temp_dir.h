#pragma once
// A fresh directory under /tmp for one test, removed with everything in it when the test ends.
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

class TempDir {
  public:
    TempDir();  ///< creates /tmp/zorvane-XXXXXX; throws std::runtime_error when it cannot
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The directory's absolute path, without a trailing slash.
    const std::string& path() const { return path_; }
    /// The absolute path of `relativeName` inside the directory.
    std::string PathOf(std::string_view relativeName) const;
    /// Writes `content` byte for byte to `relativeName`, creating missing directories on the way.
    void Write(std::string_view relativeName, std::string_view content) const;
    /// The bytes of `relativeName`; throws std::runtime_error when it cannot be read.
    std::string Read(std::string_view relativeName) const;
    /// Whether `relativeName` exists (as anything, a dangling link included).
    bool Exists(std::string_view relativeName) const;
    /// The names in the directory `relativeDir` ("" for the top), sorted.
    std::vector<std::string> List(std::string_view relativeDir = "") const;

  private:
    std::string path_;
};

}  // namespace zorvane
