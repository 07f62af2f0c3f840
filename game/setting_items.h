#pragma once
// Text lines read item by item, as the configuration's game lines, the prize-status files and
// the lock-out list are read:
// - leading blanks are skipped;
// - an item that starts with a double quote runs to the next double quote and may hold commas
//   and blanks, kept as written; what follows the closing quote up to the next comma or the end
//   of the line is dropped; without a closing quote the item runs to the end of the line;
// - any other item ends at the next comma or at the end of the line, and its trailing blanks
//   are dropped ("10 minutes  " reads as "10 minutes");
// - items are read in sequence across lines: a comma splits a line into several items (so a
//   prize text with a comma outside quotes spills into the next item), a line ending in a comma
//   holds one more, empty, item after it, and an empty line is one empty item.
// Failures are RuntimeFailure with location 0: 62 reading past the last item, 6 a whole number
// outside -32768..32767.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

/// Lines and the place of the next item in them.
struct ItemReader {
    std::vector<std::string> lines;
    size_t line = 0;     ///< the line the next item starts in
    size_t column = 0;   ///< where in that line
    std::string source;  ///< what the lines came from, named in failure details
};

/// True when every item has been read: no line is left for another item to start in.
bool AtEndOfItems(const ItemReader& reader);

/// The next item, the reader moved past it (and past the comma that ended it). Raises 62
/// ("Input past end of file") when every item has been read.
std::string ReadItem(ItemReader& reader);

/// The next item as a whole number (WholeNumberOf). Raises 62 when every item has been read,
/// 6 when the number is out of range.
int16_t ReadWholeNumber(ItemReader& reader);

/// True when `item` starts with a number, as WholeNumberOf reads one (blanks, an optional
/// sign, then a digit or a point and a digit): "two", "" and "-" do not, and read as 0.
bool StartsWithNumber(std::string_view item);

/// The whole number at the start of `item`: leading blanks skipped, an optional sign, digits
/// and an optional fraction after a point, read up to the first character that cannot belong
/// to it and rounded to the nearest integer (a half to the even one, as classic BASIC does);
/// 0 when the item starts with no number ("12 minutes" is 12, "abc" and "" are 0, "2.5" is 2,
/// "3.5" is 4). Raises 6 ("Overflow") when the result is outside -32768..32767.
int16_t WholeNumberOf(std::string_view item);

}  // namespace zorvane
