#include "web/hub.h"

#include <boost/asio/post.hpp>

#include <algorithm>

namespace zorvane::web {
namespace {

// How often and how long a seat that refuses is tried again: 20 times 100 ms.
constexpr int kSeatTries = 20;
constexpr std::chrono::milliseconds kSeatRetry{100};

}  // namespace

Hub::Hub(boost::asio::io_context& io)
    : io_(io), finder_(io, [this](const std::string& path) { Found(path); }) {}

template <class Tell>
void Hub::TellPages(Tell tell) {
    const std::vector<PageView*> pages = pages_;  // a page may leave while it is told
    for (PageView* page : pages) {
        if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) tell(*page);
    }
}

void Hub::AddPage(PageView* page) {
    pages_.push_back(page);
    if (pages_.size() == 1) {
        finder_.Start();
        return;  // each node is told as its first status comes
    }
    for (const auto& [id, node] : nodes_) {
        if (!node.shown) continue;
        page->NodeShown(node.state);
        if (!node.state.cells.empty()) page->ScreenChanged(node.state);
    }
}

void Hub::RemovePage(PageView* page) {
    std::erase(pages_, page);
    if (!pages_.empty()) return;
    // Nobody looks: the doors need not draw for the view.
    finder_.Stop();
    for (auto& [id, node] : nodes_) node.link->Close();
    nodes_.clear();
}

const NodeState* Hub::Find(int id) const {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second.state;
}

void Hub::Found(const std::string& path, int tries) {
    if (pages_.empty()) return;
    for (const auto& [id, node] : nodes_) {
        if (node.state.path == path) return;
    }
    std::string failure;
    const int fd = ConnectToSeat(path, failure);
    if (fd < 0) {
        // A door makes its socket a moment before it listens on it, so one just seen is tried
        // again a few times; a socket left by a call that has ended stays refused and is let be.
        if (tries < kSeatTries) {
            auto timer = std::make_shared<boost::asio::steady_timer>(io_, kSeatRetry);
            timer->async_wait([this, timer, path, tries](boost::system::error_code error) {
                if (!error) Found(path, tries + 1);
            });
        }
        return;
    }
    // Ids go to the page in two bytes: after 65535 calls they come round, past those in use.
    do {
        nextId_ = nextId_ % 65535 + 1;
    } while (nodes_.contains(nextId_));
    const int id = nextId_;
    Node& node = nodes_[id];
    node.state.id = id;
    node.state.path = path;
    node.link = std::make_shared<SeatConnection>(io_, fd);
    node.link->Start(
        seat::kWatch, "zorvane web",
        [this, id](const seat::Message& message) { Heard(id, message); }, [this, id] { Gone(id); });
}

void Hub::Heard(int id, const seat::Message& message) {
    const auto found = nodes_.find(id);
    if (found == nodes_.end()) return;
    Node& node = found->second;
    switch (message.type) {
        case seat::kStatus:
        case seat::kHolder:
            (message.type == seat::kStatus ? node.state.status : node.state.holder) =
                message.payload;
            if (message.type == seat::kHolder && !node.shown) break;
            node.shown = true;
            TellPages([&](PageView& page) { page.NodeShown(node.state); });
            break;
        case seat::kCells:
            if (message.payload.size() != seat::kCellsSize) break;
            node.state.cells = message.payload;
            if (node.shown) TellPages([&](PageView& page) { page.ScreenChanged(node.state); });
            break;
        case seat::kBye:
            node.link->Close();
            Gone(id);
            break;
        default:
            break;
    }
}

void Hub::Gone(int id) {
    const auto found = nodes_.find(id);
    if (found == nodes_.end()) return;
    const bool shown = found->second.shown;
    const std::string path = found->second.state.path;
    nodes_.erase(found);
    if (shown) TellPages([&](PageView& page) { page.NodeGone(id); });
    // A new call on the same node may have opened the seat again before this one was seen to go.
    boost::asio::post(io_, [this, path] { Found(path); });
}

}  // namespace zorvane::web
