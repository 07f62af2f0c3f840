#pragma once
// Every live node the view shows: one watching connection to each seat while some page is
// open, none while nobody looks (then the doors send nothing and the view sleeps).
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "web/seat_connection.h"
#include "web/seat_finder.h"

namespace zorvane::web {

/// What the view knows of one node, as its door last said it.
struct NodeState {
    int id = 0;          ///< the view's own number for the seat (node numbers may repeat)
    std::string path;    ///< the seat's socket
    std::string status;  ///< node, caller, minutes left, doing (tab-separated, from the door)
    std::string holder;  ///< who holds the seat (empty: nobody)
    std::string cells;   ///< the console as seat::kCells gives it (empty until the first)
};

/// A page, told of the nodes as they change.
class PageView {
  public:
    virtual ~PageView() = default;
    virtual void NodeShown(const NodeState& node) = 0;  ///< new, or its status or holder changed
    virtual void ScreenChanged(const NodeState& node) = 0;
    virtual void NodeGone(int id) = 0;
};

class Hub {
  public:
    explicit Hub(boost::asio::io_context& io);
    /// The page is told of every node there is now, then of each change, until RemovePage.
    void AddPage(PageView* page);
    void RemovePage(PageView* page);
    const NodeState* Find(int id) const;

  private:
    struct Node {
        NodeState state;
        std::shared_ptr<SeatConnection> link;
        bool shown = false;  ///< told to the pages (once its status came)
    };
    /// Watches the seat at `path` unless it is watched already; `tries` counts the attempts.
    void Found(const std::string& path, int tries = 1);
    void Heard(int id, const seat::Message& message);
    void Gone(int id);
    template <class Tell>
    void TellPages(Tell tell);

    boost::asio::io_context& io_;
    std::map<int, Node> nodes_;
    int nextId_ = 0;  ///< the last id given
    std::vector<PageView*> pages_;
    SeatFinder finder_;
};

}  // namespace zorvane::web
