#pragma once
// A caller's line held in memory, for tests: the test scripts what the caller types, watches
// what the door sends, and decides when carrier drops, the caller hangs up or stops reading.
//
//     auto line = std::make_shared<MemoryLineState>();
//     CommPort port(MemoryLineOpener(line));
//     line->Feed("Y\r");  ...  EXPECT_EQ(line->Sent(), "...");
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line/comm_port.h"
#include "platform/line/line.h"

namespace zorvane {

/// What a memory line shares with the test; it outlives the lines opened on it, so the test
/// keeps control while the port owns the backend.
class MemoryLineState {
  public:
    /// Bytes the caller types; the door receives them on its next read.
    void Feed(std::string_view bytes) { input_.append(bytes); }
    /// Everything the door has sent (and the caller taken) so far, in order.
    const std::string& Sent() const { return sent_; }
    void ClearSent() { sent_.clear(); }
    /// Bytes fed but not yet received by the door.
    const std::string& Unread() const { return input_; }

    /// DCD: false reports carrier down while reads and writes still work.
    void SetCarrier(bool up) { carrier_ = up; }
    bool Carrier() const { return carrier_; }
    /// The caller hangs up: carrier drops, reads and writes fail from now on.
    void HangUp();
    bool HungUp() const { return hungUp_; }

    /// DTR as the door last set it (raised while a line is open until the door drops it).
    bool Dtr() const { return dtr_; }
    /// Every SetDtr call, in order.
    const std::vector<bool>& DtrChanges() const { return dtrChanges_; }

    /// The caller takes `bytes` more bytes of output and then stops reading: a Send that
    /// needs more records what was taken and returns false, as after the stall limit.
    void StallAfter(size_t bytes) { writeAllowance_ = bytes; }
    /// The caller reads output again without limit.
    void Unstall() { writeAllowance_.reset(); }
    /// Carrier drops once the caller has taken `bytes` more bytes of output (writes still
    /// succeed, as when the modem's buffer takes bytes after the carrier is gone).
    void DropCarrierAfter(size_t bytes) { carrierAllowance_ = bytes; }

    /// While set, opening a line fails with `error` ("/dev/ttyS3: No such file or directory").
    void FailOpens(std::string error) { openFailure_ = std::move(error); }
    void AllowOpens() { openFailure_.reset(); }

    /// Lines opened so far, lines open now, and the request of the last open attempt.
    int Opens() const { return opens_; }
    int OpenLines() const { return openLines_; }
    const PortRequest& LastRequest() const { return lastRequest_; }

  private:
    friend class MemoryLine;
    friend CommPort::Opener MemoryLineOpener(std::shared_ptr<MemoryLineState> state);

    std::string input_;
    std::string sent_;
    bool carrier_ = true;
    bool hungUp_ = false;
    bool dtr_ = true;
    std::vector<bool> dtrChanges_;
    std::optional<size_t> writeAllowance_;
    std::optional<size_t> carrierAllowance_;
    std::optional<std::string> openFailure_;
    int opens_ = 0;
    int openLines_ = 0;
    PortRequest lastRequest_;
};

class MemoryLine final : public LineBackend {
  public:
    explicit MemoryLine(std::shared_ptr<MemoryLineState> state);
    ~MemoryLine() override;
    MemoryLine(const MemoryLine&) = delete;
    MemoryLine& operator=(const MemoryLine&) = delete;

    bool Receive(std::string& out) override;
    bool Send(std::string_view bytes) override;
    bool CarrierDetected() override;
    void SetDtr(bool on) override;
    /// No descriptor: waits on a memory line only sleep for their timeout.
    int InputDescriptor() const override { return -1; }
    std::string Describe() const override { return "memory line"; }

    MemoryLineState& State() { return *state_; }

  private:
    std::shared_ptr<MemoryLineState> state_;
};

/// An opener for CommPort that opens memory lines on `state` (or fails as FailOpens says),
/// recording each request.
CommPort::Opener MemoryLineOpener(std::shared_ptr<MemoryLineState> state);

}  // namespace zorvane
