/*
 * Locates zorvane-web near the running executable and replaces the current process with it.
 */
#include "main/web_launch.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "platform/os/text_out.h"

namespace zorvane {

int RunWebView(int argc, char** argv) {
    // The view is a program of its own, so the door serving a caller carries none of it.
    char self[4096];
    // readlink adds no terminating zero, so the returned length bounds the text.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = ".";
    if (length > 0) {
        folder.assign(self, static_cast<size_t>(length));
        folder = folder.substr(0, folder.rfind('/'));
    }
    std::string program = folder + "/zorvane-web";
    // The web/ copy is taken only when it alone is executable; otherwise the first path stays and
    // is the one the error names.
    if (access(program.c_str(), X_OK) != 0 &&
        access((folder + "/web/zorvane-web").c_str(), X_OK) == 0) {
        program = folder + "/web/zorvane-web";
    }
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>("zorvane-web"));
    // Starting at 2 drops the program name and "web".
    for (int i = 2; i < argc; ++i) arguments.push_back(argv[i]);
    // execv finds the end of the list by this null.
    arguments.push_back(nullptr);
    execv(program.c_str(), arguments.data());
    WriteText(STDERR_FILENO,
              "zorvane web: cannot run " + program + ": " + std::strerror(errno) + "\n");
    return exitstatus::kUsage;
}

}  // namespace zorvane
