#include "main/installed_samples.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvane {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path without its last component ("/usr/bin/zorvane" gives "/usr/bin"); "" at the top.
std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string FindInstalledSamples(const std::string& programPath, const std::string& configuredDir) {
    // The program sits in <prefix>/bin; the samples in <prefix>/share/zorvane/samples. Asking
    // the program's own place finds a package's /usr, a /usr/local install and any --prefix or
    // DESTDIR copy alike, wherever the build was configured to go.
    const std::string prefix = Parent(Parent(programPath));
    if (!prefix.empty()) {
        std::string beside = prefix + "/share/zorvane/samples";
        if (IsFolder(beside)) return beside;
    }
    return IsFolder(configuredDir) ? configuredDir : std::string();
}

std::string ConfiguredSamplesDir() {
    return std::string(ZORVANE_DATADIR) + "/zorvane/samples";
}

std::string InstalledSamplesDir() {
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    const std::string path = length > 0 ? std::string(program, static_cast<size_t>(length)) : "";
    return FindInstalledSamples(path, ConfiguredSamplesDir());
}

}  // namespace zorvane
