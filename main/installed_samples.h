#pragma once
// Where the bundled samples were installed, for `zorvane --samples-dir`: the SysOp copies them
// from there into the door's folder, whichever way the door was installed.
#include <string>

namespace zorvane {

/// The samples folder of a program installed at `programPath`: `share/zorvane/samples` under
/// the prefix whose `bin/` holds the program, else `configuredDir` (the folder the build was
/// configured to install them in). Empty when neither is a folder.
std::string FindInstalledSamples(const std::string& programPath, const std::string& configuredDir);

/// The samples folder of this program, found from /proc/self/exe.
std::string InstalledSamplesDir();

/// The folder the build was configured to install the samples in.
std::string ConfiguredSamplesDir();

}  // namespace zorvane
