#pragma once
// A caller's line as two connected ends, the caller's and the door's: a pty of 25 rows and 80
// columns (the caller holds the master) or a Unix stream socket pair. Neither end closes on
// exec; whoever hands the door's end over decides. Both throw when the system refuses.
namespace zorvane::test {

struct LineEnds {
    int caller = -1;
    int door = -1;
};

LineEnds PtyLineEnds();
LineEnds SocketLineEnds();

}  // namespace zorvane::test
