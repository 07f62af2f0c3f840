#pragma once
// Sets (or with null removes) an environment variable for one test, and puts it back after.
#include <stdlib.h>

#include <optional>
#include <string>

namespace zorvane::test {

class ScopedEnv {
  public:
    /// Keeps `name` as it is now; whatever the test does to it is undone at the end.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
    }
    /// Sets `name` to `value`, or removes it when `value` is null.
    ScopedEnv(const char* name, const char* value) : ScopedEnv(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace zorvane::test
