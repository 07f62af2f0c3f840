#!/usr/bin/env python3
"""How long each of the browser view's files takes to compile, and all of them together.

Takes the compile commands of zorvane-web and its tests from a configured build folder
(`ninja -t commands`), runs each without the compiler cache into a scratch folder, JOBS at a
time (1: each alone), and prints each file's wall and CPU seconds, the longest first, then the
CPU seconds of them all. The build folder's own objects are left as they are.

    python3 bench/web_compile_times.py [build folder] [jobs]
"""
import os
import shlex
import subprocess
import sys
import tempfile
import time

LAUNCHERS = {"ccache", "sccache"}


def web_compiles(build):
    listing = subprocess.run(["ninja", "-C", build, "-t", "commands", "zorvane-web",
                              "zorvane_web_tests"], check=True, capture_output=True, text=True)
    for line in listing.stdout.splitlines():
        words = shlex.split(line)
        if "-c" not in words or "-o" not in words:
            continue
        source = words[words.index("-c") + 1]
        if "/web/" not in source:
            continue
        if os.path.basename(words[0]) in LAUNCHERS:
            words = words[1:]
        yield source, words


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    compiles = list(web_compiles(build))
    if not compiles:
        print(f"{build}: no zorvane-web compile commands (is it configured with the view?)")
        return 2
    results = []
    with tempfile.TemporaryDirectory() as scratch:
        waiting = list(enumerate(compiles))
        running = {}
        while waiting or running:
            while waiting and len(running) < jobs:
                number, (source, words) = waiting.pop(0)
                words = list(words)
                words[words.index("-o") + 1] = os.path.join(scratch, f"{number}.o")
                if "-MF" in words:
                    words[words.index("-MF") + 1] = os.path.join(scratch, f"{number}.d")
                process = subprocess.Popen(words, cwd=build)
                running[process.pid] = (source, time.monotonic(), process)
            pid, status, usage = os.wait4(-1, 0)
            if pid not in running:
                continue
            source, started, process = running.pop(pid)
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                print(f"{source}: the compile failed")
                return 1
            results.append((usage.ru_utime + usage.ru_stime, time.monotonic() - started, source))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    print(f"{'CPU s':>7} {'wall s':>7}  file ({jobs} at a time)")
    for cpu, wall, source in sorted(results, reverse=True):
        print(f"{cpu:7.1f} {wall:7.1f}  {os.path.relpath(source, root)}")
    print(f"{sum(cpu for cpu, _, _ in results):7.1f}          all {len(results)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
