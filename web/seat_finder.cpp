#include "web/seat_finder.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>
#include <cstdlib>

namespace zorvane::web {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

}  // namespace

SeatFinder::SeatFinder(boost::asio::io_context& io, std::function<void(const std::string&)> found)
    : found_(std::move(found)), inotify_(io) {
    if (const char* named = std::getenv("ZORVANE_SEAT"); named != nullptr && *named != '\0') {
        namedSeat_ = named;
    }
}

SeatFinder::~SeatFinder() {
    Stop();
}

bool SeatFinder::IsSeat(const std::string& folder, const std::string& name) const {
    if (!namedSeat_.empty() && Join(folder, name) == namedSeat_) return true;
    // The node sockets of the seats folder, and of the folder ZORVANE_SEAT names one in.
    const bool seatsHere =
        folder == seatsFolder_ || (!namedSeat_.empty() && folder == FolderOf(namedSeat_));
    return seatsHere && name.rfind("node", 0) == 0;
}

void SeatFinder::Start() {
    if (inotify_.is_open()) return;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    inotify_.assign(fd);
    // The doors make the seats folder when a call starts; made here first, it can be watched.
    mkdir(seatsFolder_.c_str(), 0700);
    std::vector<std::string> folders = {seatsFolder_};
    if (!namedSeat_.empty() && FolderOf(namedSeat_) != seatsFolder_)
        folders.push_back(FolderOf(namedSeat_));
    for (const std::string& folder : folders) {
        // A seat appears when its door makes the socket (IN_CREATE; the hub tries it again
        // until the door listens), or when a socket's mode is set or one is moved in.
        const int watch =
            inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO);
        if (watch >= 0) watches_.emplace_back(watch, folder);
    }
    Read();
    if (!namedSeat_.empty()) found_(namedSeat_);
    for (const auto& [watch, path] : watches_) {
        DIR* folder = opendir(path.c_str());
        if (folder == nullptr) continue;
        std::vector<std::string> names;
        while (const dirent* entry = readdir(folder)) {
            if (IsSeat(path, entry->d_name)) names.emplace_back(entry->d_name);
        }
        closedir(folder);
        for (const std::string& name : names) found_(Join(path, name));
    }
}

void SeatFinder::Stop() {
    if (!inotify_.is_open()) return;
    boost::system::error_code ignored;
    inotify_.close(ignored);
    watches_.clear();
}

void SeatFinder::Read() {
    inotify_.async_read_some(
        boost::asio::buffer(buffer_), [this](boost::system::error_code error, size_t n) {
            if (error) return;  // stopped
            for (size_t at = 0; at + sizeof(inotify_event) <= n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer_ + at);
                at += sizeof(inotify_event) + event->len;
                if (event->len == 0) continue;
                for (const auto& [watch, folder] : watches_) {
                    if (watch == event->wd && IsSeat(folder, event->name))
                        found_(Join(folder, event->name));
                }
            }
            Read();
        });
}

}  // namespace zorvane::web
