#pragma once
// Where the live seats are, found as `zorvane seat --list` finds them (ZORVANE_SEAT and the
// seats folder's node sockets), and told as they come: inotify on their folders, so nothing
// wakes the view while no call starts or ends.
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <functional>
#include <string>
#include <vector>

namespace zorvane::web {

class SeatFinder {
  public:
    /// `found` is called with a seat's path whenever one may have become live.
    SeatFinder(boost::asio::io_context& io, std::function<void(const std::string&)> found);
    ~SeatFinder();
    /// Starts watching the folders and reports every seat there now; Stop ends the watch.
    void Start();
    void Stop();

  private:
    void Read();
    bool IsSeat(const std::string& folder, const std::string& name) const;

    std::function<void(const std::string&)> found_;
    boost::asio::posix::stream_descriptor inotify_;
    std::string seatsFolder_ = "seats";
    std::string namedSeat_;                             ///< ZORVANE_SEAT, when set
    std::vector<std::pair<int, std::string>> watches_;  ///< descriptor, folder
    alignas(8) char buffer_[8192];
};

}  // namespace zorvane::web
