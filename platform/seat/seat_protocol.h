#pragma once
// What the door's seat socket and `zorvane seat` say to each other: messages of one type byte,
// a 4-byte length (most significant byte first) and the payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::seat {

// From the seat client to the door.
inline constexpr char kAttach = 'a';      ///< "rows columns\nuser\nterminal": take the seat
inline constexpr char kList = 'l';        ///< asks for the status line, then the door closes
inline constexpr char kKeys = 'k';        ///< raw bytes typed on the seat's terminal
inline constexpr char kSize = 'z';        ///< "rows columns": the seat's terminal was resized
inline constexpr char kTakeOver = 't';    ///< yes to the offer to take a held seat over
inline constexpr char kShellEnded = 'e';  ///< the SysOp's shell on the seat has ended
inline constexpr char kPing = 'p';        ///< answer with kPong: is the door still there?
// From a newer session of the same node to the door holding the seat's path.
inline constexpr char kGiveWay = 'g';  ///< the path is the newer session's now: let the seat go
// From a watcher (the browser view) to the door.
inline constexpr char kWatch = 'w';  ///< "who": watch the console without holding the seat
// From the door to the seat client.
inline constexpr char kScreen = 'D';  ///< terminal bytes that draw the console
inline constexpr char kHeld = 'H';    ///< the seat is held: who holds it
inline constexpr char kShell = 'S';   ///< run the SysOp's shell on the seat's terminal now
inline constexpr char kBye = 'B';     ///< the door lets the seat go: why
inline constexpr char kStatus =
    'L';  ///< node, caller, minutes left, doing, character set (tab-separated, UTF-8)
inline constexpr char kPong = 'P';  ///< the answer to kPing
// From the door to a watcher: the console whenever it changes, the status line and the seat's
// holder when they change.
inline constexpr char kCells = 'C';   ///< cursor row, column, shown (a byte each), then the cells
inline constexpr char kHolder = 'O';  ///< who holds the seat now (empty: nobody)

/// kCells: the 3 cursor bytes, then each row's cells left to right, a CP437 character and a
/// PC attribute each.
inline constexpr size_t kCellsSize = 3 + 25 * 80 * 2;

/// Messages longer than this are not the seat's: the connection is dropped.
inline constexpr size_t kMaxPayload = 1 << 20;

std::string Encode(char type, std::string_view payload);

struct Message {
    char type = 0;
    std::string payload;
};

/// The fields of a kStatus payload: node, caller, minutes left, doing, character set; a field
/// the door did not send is empty.
inline constexpr size_t kStatusFields = 5;
std::vector<std::string> StatusFields(std::string_view status);

/// Collects the bytes of a connection and cuts them into messages.
class MessageReader {
  public:
    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    /// The next whole message, or none yet. Broken() tells a malformed stream.
    std::optional<Message> Next();
    bool Broken() const { return broken_; }

  private:
    std::string buffer_;
    bool broken_ = false;
};

}  // namespace zorvane::seat
