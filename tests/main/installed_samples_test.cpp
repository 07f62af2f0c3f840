// Finding the installed samples from where the program sits: beside it under its prefix first,
// the configured folder second, nothing when neither is there.
#include "main/installed_samples.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zorvane {
namespace {

TEST(InstalledSamples, FoundUnderTheProgramsPrefixBeforeTheConfiguredFolder) {
    TempDir dir;
    dir.Write("usr/bin/zorvane", "");
    dir.Write("usr/share/zorvane/samples/zorvane.cfg", "");
    dir.Write("usr/local/share/zorvane/samples/zorvane.cfg", "");
    const std::string configured = dir.PathOf("usr/local/share/zorvane/samples");

    EXPECT_EQ(FindInstalledSamples(dir.PathOf("usr/bin/zorvane"), configured),
              dir.PathOf("usr/share/zorvane/samples"));
    // A program copied elsewhere (a build folder, /tmp) falls back on the configured folder.
    EXPECT_EQ(FindInstalledSamples(dir.PathOf("elsewhere/zorvane"), configured), configured);
    EXPECT_EQ(FindInstalledSamples("", configured), configured);
    EXPECT_EQ(FindInstalledSamples("/zorvane", configured), configured);
}

TEST(InstalledSamples, NothingWhenNeitherFolderExists) {
    TempDir dir;
    dir.Write("opt/bin/zorvane", "");
    dir.Write("opt/share/zorvane/samples", "a file, not a folder");
    EXPECT_EQ(FindInstalledSamples(dir.PathOf("opt/bin/zorvane"), dir.PathOf("missing")), "");
}

}  // namespace
}  // namespace zorvane
