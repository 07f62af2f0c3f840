#pragma once
// Drop files as BBSes write them, from the tests' fixture folder, and small edits of their
// lines, so a test can start a session from a real file or build the variant it needs.
#include <string>
#include <string_view>

namespace zorvane::test {

/// The bytes of tests/fixtures/dropfiles/<relativePath>; throws when the fixture is missing.
std::string DropFileFixture(std::string_view relativePath);

/// A 52-line DOOR.SYS of a remote caller (Ann Lindqvist on COM2: at 28800, 45 minutes left,
/// ANSI colour, logged on at 11:48), CR LF.
std::string RemoteCallerDoorSys();

/// A DOOR32.SYS of Ann Lindqvist (45 minutes left) whose first two lines, the comm type and the
/// comm handle, are `commType` and `handle`.
std::string Door32Sys(const std::string& commType, const std::string& handle);

/// One form of a drop file in a table of them: the case's name, the fixture under
/// tests/fixtures/dropfiles, and the file's name as the BBS named it.
struct FormCase {
    std::string name;
    std::string fixture;
    std::string fileName;
};

/// `text` (lines ended by CR LF or LF) with line `number` (1-based) replaced by `replacement`;
/// the line ends are kept.
std::string WithLine(std::string_view text, int number, std::string_view replacement);

/// Line `number` (1-based) of `text` without its line end; empty when there is none.
std::string LineOf(std::string_view text, int number);

/// How many lines `text` holds (a last line without a line end counts).
int LineCount(std::string_view text);

}  // namespace zorvane::test
