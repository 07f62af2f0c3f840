#pragma once
// What the caller's terminal shows: the bytes the caller received, read into a fresh 80 x 25
// screen model, and the door's rows of it in a form that compares and prints well.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console/console_model.h"

namespace zorvane::test {

inline ConsoleModel CallerScreen(std::string_view sent) {
    ConsoleModel screen;
    screen.Write(sent);
    return screen;
}

/// Rows 1 to 23, each as its text and then its attributes in hex, one row a line.
inline std::string DoorRows(const ConsoleModel& screen) {
    std::string rows;
    for (int row = 1; row <= 23; ++row) {
        rows += screen.RowText(row) + " |";
        for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", screen.At(row, column).attr);
            rows += hex;
        }
        rows += '\n';
    }
    return rows;
}

/// A row's text without the blanks around it.
inline std::string Trimmed(const std::string& row) {
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

}  // namespace zorvane::test
