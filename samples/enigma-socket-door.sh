#!/bin/bash
# Starts Zorvane under ENiGMA½'s `io: socket`: ENiGMA½ listens on a TCP port on this machine
# ({srvPort}, the first argument) for the door to connect to. The connection becomes descriptor
# 3 and the door takes its caller there; the other arguments are the door's (zorvane.cfg /FD).
# Exit status 5, as the door's own for a caller's line it cannot open, when nobody listens.
exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 5
shift
ZORVANE_FD=3 exec zorvane "$@"
