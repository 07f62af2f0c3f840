#!/bin/sh
# Callers who hang up at random moments of a whole visit, 200 of them (the suite runs 16):
# every one must see the door gone within 0.3 s with exit code 0 and the minutes written back.
# Prints how many visits were hung up, how soon the door was gone (median, worst) and the seed
# to run the same moments again.
#
#     bench/random_hangups.sh [build directory] [hang-ups] [sessions at once]
#
# ZORVANE_HANGUP_SEED=<seed> repeats a run's moments.
set -eu
build=${1:-build}
export ZORVANE_HANGUPS=${2:-200}
export ZORVANE_HANGUP_WORKERS=${3:-16}
exec "$build/tests/zorvane_tests" --gtest_filter='RandomHangUps.*'
