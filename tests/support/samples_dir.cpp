/*
 * Reads bundled samples whole as binary and copies the regular files among them into a test
 * directory, then rewrites the configuration there for the wanted drop file.
 */
#include "support/samples_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/drop_file_samples.h"

namespace zorvane::test {

std::string SampleFile(const std::string& name) {
    std::ifstream in(std::string(ZORVANE_SAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void PlaceSamples(const TempDir& dir, const std::string& dropFile) {
    for (const auto& entry : std::filesystem::directory_iterator(ZORVANE_SAMPLES)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file()) dir.Write(name, SampleFile(name));
    }
    // Must follow the loop, which has already copied zorvane.cfg unchanged and would overwrite
    // this version.
    dir.Write("zorvane.cfg", WithLine(SampleFile("zorvane.cfg"), 1, dropFile));
}

}  // namespace zorvane::test
