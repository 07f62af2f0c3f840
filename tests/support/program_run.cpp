/*
 * Forks and executes a program, waits for its end and returns its exit status and output. The
 * output goes to temporary files, so the program can write more than a pipe holds while the parent
 * only waits. A step that fails in the child before the program starts ends it with 127.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zorvane::test {
namespace {

std::string ReadAndRemove(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::remove(path.c_str());
    return bytes.str();
}

}  // namespace

Printed RunProgram(const std::string& dir, const std::vector<std::string>& args, int limitSeconds) {
    char outTemplate[] = "/tmp/zorvane-out-XXXXXX";
    char errTemplate[] = "/tmp/zorvane-err-XXXXXX";
    const int out = mkstemp(outTemplate);
    const int err = mkstemp(errTemplate);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    // The pointers lead into `words`, which must stay unchanged until execv has run.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        // _exit skips the exit handlers and buffered output that the child has copied from the
        // test process.
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The directory changes before execv, so a relative program path is looked up from `dir`.
        if (chdir(dir.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out);
    close(err);
    Printed printed;
    // The end of the process wakes the wait; nothing is polled.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{.fd = handle, .events = POLLIN, .revents = 0};
    if (handle < 0 || poll(&ended, 1, limitSeconds * 1000) != 1) {
        kill(pid, SIGKILL);
        ADD_FAILURE() << args[0] << " did not end within " << limitSeconds << " s";
    }
    if (handle >= 0) close(handle);
    int status = 0;
    // Needed after a kill too: it reaps the child, and the output files are read only once the
    // process has ended.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) printed.exitCode = WEXITSTATUS(status);
    printed.out = ReadAndRemove(outTemplate);
    printed.err = ReadAndRemove(errTemplate);
    return printed;
}

}  // namespace zorvane::test
