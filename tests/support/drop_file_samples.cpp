/*
 * Loads drop files from the fixture folder or builds them as text, and reads or edits them by line
 * number. WithLine, LineOf and LineCount all go through FindLine, so they agree on where a line
 * starts and ends.
 */
#include "support/drop_file_samples.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zorvane::test {
namespace {

// Where line `number` starts in `text` and how long it is without its line end.
struct LineSpan {
    // npos marks a line that was not found; a length of 0 cannot, since an empty line has it too.
    size_t start = std::string_view::npos;
    size_t length = 0;
};

LineSpan FindLine(std::string_view text, int number) {
    size_t start = 0;
    // A line must start inside the text, so a final line end opens no further line: "a\r\nb\r\n"
    // has two lines and empty text has none.
    for (int n = 1; start < text.size(); ++n) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        size_t length = end - start;
        if (length > 0 && text[start + length - 1] == '\r') --length;
        if (n == number) return {start, length};
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string DropFileFixture(std::string_view relativePath) {
    const std::string path =
        std::string(ZORVANE_TEST_FIXTURES) + "/dropfiles/" + std::string(relativePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string RemoteCallerDoorSys() {
    return DropFileFixture("door_sys/DOOR.SYS");
}

std::string Door32Sys(const std::string& commType, const std::string& handle) {
    return commType + "\r\n" + handle +
           "\r\n38400\r\nThe Board 1.0\r\n112\r\nAnn Lindqvist\r\nAnnie\r\n50\r\n45\r\n1\r\n7\r\n";
}

std::string WithLine(std::string_view text, int number, std::string_view replacement) {
    const LineSpan span = FindLine(text, number);
    if (span.start == std::string_view::npos) {
        throw std::out_of_range("no line " + std::to_string(number));
    }
    std::string edited(text);
    // A replacement with a line end of its own shifts the numbers of the lines after it.
    edited.replace(span.start, span.length, replacement);
    return edited;
}

std::string LineOf(std::string_view text, int number) {
    const LineSpan span = FindLine(text, number);
    if (span.start == std::string_view::npos) return {};
    return std::string(text.substr(span.start, span.length));
}

int LineCount(std::string_view text) {
    int count = 0;
    while (FindLine(text, count + 1).start != std::string_view::npos) ++count;
    return count;
}

}  // namespace zorvane::test
