/*
 * Owns a uniquely named directory under /tmp from construction to destruction. The file methods
 * resolve their names through PathOf, relative to that directory.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zorvane {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = "/tmp/zorvane-XXXXXX";
    // mkdtemp replaces the six X characters inside pattern itself, so the real name is known only
    // after it succeeds.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory under /tmp");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the program.
    fs::remove_all(path_, ignored);
}

std::string TempDir::PathOf(std::string_view relativeName) const {
    // An empty name means the directory itself, so List can be given one to list the top level.
    if (relativeName.empty()) return path_;
    return path_ + "/" + std::string(relativeName);
}

void TempDir::Write(std::string_view relativeName, std::string_view content) const {
    fs::path file = PathOf(relativeName);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing here brings a write error out while it can still be thrown; the stream's destructor
    // would drop it.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::string TempDir::Read(std::string_view relativeName) const {
    std::string file = PathOf(relativeName);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(std::string_view relativeName) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(PathOf(relativeName), ignored));
}

std::vector<std::string> TempDir::List(std::string_view relativeDir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(relativeDir))) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order; sorting makes the result comparable with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zorvane
