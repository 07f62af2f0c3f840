#pragma once
// What the door says about itself on the command line: its version and a short usage.
#include <string>
#include <string_view>

namespace zorvane {

/// "Zorvane " and the release number.
std::string VersionLine();

/// The short usage `--help` prints (and a door started without a configuration adds on standard
/// error once the terminal is back in its normal mode).
std::string_view UsageText();

/// What the program's first argument asks for before anything else runs.
enum class InfoRequest { kNone, kHelp, kVersion, kSamplesDir };
InfoRequest ReadInfoRequest(int argc, char** argv);

}  // namespace zorvane
