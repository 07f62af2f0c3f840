#pragma once
// The caller's side of a telnet connection, written apart from the door's own filter: takes
// commands out of what the door sends, undoubles 0xFF, and answers the door's requests as a
// stock client does (agrees to the door's echo and to suppressing go-ahead, refuses the rest).
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::test {

class TelnetClient {
  public:
    /// The door's data goes to `data`, the client's answers to `answers`.
    void Receive(std::string_view wire, std::string& data, std::string& answers);
    /// Every command the door sent, in order, each as its bytes ("\xFF\xFB\x01").
    const std::vector<std::string>& Commands() const { return commands_; }

  private:
    std::string pending_;  ///< a command not yet complete
    std::vector<std::string> commands_;
};

}  // namespace zorvane::test
