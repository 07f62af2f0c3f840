#pragma once
// The process's standard descriptors at start-up.

namespace zorvane {

/// Opens /dev/null on each of standard input, output and error that is closed, before the door
/// opens anything else: a descriptor the door opens later (a pipe, a file) would otherwise take
/// the number and be read or written as the caller's line or the error output.
void OpenClosedStandardDescriptors();

}  // namespace zorvane
