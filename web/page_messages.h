#pragma once
// What the view tells a page over its WebSocket: events as JSON text, screens as binary.
#include <cstdint>
#include <string>
#include <string_view>

#include "web/hub.h"

namespace zorvane::web {

/// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(std::string_view text);

/// {"t":"node", "id", "node", "caller", "left", "doing", "holder"}: everything from the door
/// made safe to show (ShownText).
std::string NodeMessage(const NodeState& node);

/// {"t": type, "id": id, "text": text}, text already safe.
std::string EventMessage(std::string_view type, int id, std::string_view text);

/// A binary screen message: "S", the id (2 bytes, most significant first), the cursor's row,
/// column and shown flag, then runs of changed cells: offset (2 bytes), count (2 bytes) and
/// count pairs of a CP437 character and a PC attribute. `sent` is what the page has (empty for
/// nothing) and becomes `cells`. Empty when nothing changed.
std::string ScreenMessage(int id, std::string& sent, const std::string& cells);

}  // namespace zorvane::web
