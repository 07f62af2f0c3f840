#pragma once
// A caller's line to a UTF-8 terminal: the door keeps speaking CP437 to it, and this layer
// turns the output into UTF-8 and the caller's typing back into CP437 (utf8_codec.h).
#include <memory>
#include <string>
#include <string_view>

#include "platform/line/line.h"
#include "platform/line/utf8_codec.h"

namespace zorvane {

class Utf8Line final : public LineLayer {
  public:
    explicit Utf8Line(std::unique_ptr<LineBackend> inner) : LineLayer(std::move(inner)) {}

    bool Receive(std::string& out) override;
    bool Send(std::string_view bytes) override;

  private:
    Cp437ToUtf8Encoder encoder_;
    Utf8ToCp437Decoder decoder_;
};

}  // namespace zorvane
