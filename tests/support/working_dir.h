#pragma once
// Runs a test inside a directory (the error log goes to the current one), and goes back after.
#include <unistd.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace zorvane::test {

class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::string& dir) {
        char buffer[PATH_MAX];
        if (!getcwd(buffer, sizeof buffer)) throw std::runtime_error("getcwd failed");
        previous_ = buffer;
        if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
    }
    ~ScopedWorkingDirectory() {
        if (chdir(previous_.c_str()) != 0) std::perror("chdir back");
    }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    std::string previous_;
};

}  // namespace zorvane::test
