// The caller's messages for the run-time error numbers the main and game modules report.
#include <algorithm>
#include <array>
#include <utility>

#include "main/error_trap.h"

namespace zorvane {
namespace {

// The declared size must follow the number of rows. Too many rows do not compile, while too few
// leave zero-filled entries, so that number 0 would be found with an empty text instead of getting
// the fallback. The numbers have gaps, such as 15 and 21 to 23, so a number cannot serve as an
// index.
constexpr std::array<std::pair<i16, std::string_view>, 54> kErrorTexts{{
    {1, "NEXT without FOR"},
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {8, "Label not defined"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {12, "Illegal in direct mode"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {17, "Cannot continue"},
    {18, "Function not defined"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {26, "FOR without NEXT"},
    {27, "Out of paper"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {33, "Duplicate label"},
    {35, "Subprogram not defined"},
    {37, "Argument-count mismatch"},
    {38, "Array not defined"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view ErrorText(i16 errorNumber) {
    // A plain scan from the front, which does not depend on the rows being sorted; if a number
    // stood twice, the first row would win.
    const auto* found = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                                     [&](const auto& entry) { return entry.first == errorNumber; });
    // The end test must come before the row is read: 62 gives "Input past end of file", while 15
    // runs to the end and gives the fallback.
    return found == kErrorTexts.end() ? std::string_view("Unprintable error") : found->second;
}

}  // namespace zorvane
