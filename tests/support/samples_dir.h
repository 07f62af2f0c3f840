#pragma once
// The bundled samples (configuration, lock-out list, screen files) copied into a test's
// directory, so the real binary or a whole session on fakes runs on what a SysOp installs.
#include <string>

#include "support/temp_dir.h"

namespace zorvane::test {

/// What the samples' configuration charges for a try and pays for a near match, in minutes.
inline constexpr int kChargePerTry = 2;
inline constexpr int kNearMatchPrize = 5;

/// The bytes of the bundled sample `name`; empty when there is no such sample.
std::string SampleFile(const std::string& name);

/// Every bundled sample in `dir`, with the configuration's first line naming `dropFile`.
void PlaceSamples(const TempDir& dir, const std::string& dropFile);

}  // namespace zorvane::test
