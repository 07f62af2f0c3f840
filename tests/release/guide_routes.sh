#!/usr/bin/env bash
# The SysOp's guide, run as written for both install routes: the Debian package (unpacked into a
# temporary root with dpkg-deb rather than installed) and `cmake --install` into a /usr/local
# prefix (under DESTDIR). For each, the guide's set-up commands make a fresh door folder for the
# user the BBS runs doors as (an unprivileged user: nobody when this runs as root), and that user
# plays a game that wins the Big-3 jackpot (draws scripted by the test build). The win must be
# recorded: the prize-status file closed "Won by" the caller, the winners file naming them.
#   tests/release/guide_routes.sh BUILD SCRIPTED_DRAWS_PROGRAM SOURCE_DIR
set -euo pipefail
build=$1 scripted=$2 source=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "$1"; exit 1; }

setup=$(sed -n '/^<!-- set-up commands/,/^<!-- end of set-up commands/p' "$source/docs/sysop.md" |
  sed -n 's/^    //p')
grep -q '^chown -R bbs:bbs /bbs/doors/zorvane$' <<<"$setup" ||
  fail "the guide's set-up commands are not found, or give the folder no owner: $setup"
if [ "$(id -u)" -eq 0 ]; then
  owner=nobody:nogroup
  as_door_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  owner=$(id -un):$(id -gn)
  as_door_user=()
fi
# The door user runs the test build, the caller's script and the BBS's drop file from a place
# it can reach: the source tree may sit in a folder only its owner can enter.
install -m 755 "$scripted" "$work/zorvane-scripted-draws"
install -m 644 "$here/play_jackpot.py" "$work/play_jackpot.py"
install -m 644 "$source/tests/fixtures/dropfiles/door_sys/DOOR.SYS" "$work/DOOR.SYS"
echo 123 >"$work/draws"
chmod 644 "$work/draws"

route() {
  local name=$1 bin=$2
  local folder=$work/$name/bbs/doors/zorvane
  # The guide's commands, with this test's folder and door user in place of the guide's.
  PATH="$bin:$PATH" bash -euc "$(sed -e "s|/bbs/doors/zorvane|$folder|g" -e "s|bbs:bbs|$owner|g" <<<"$setup")"
  [ "$(stat -c %U:%G "$folder")" = "$owner" ] || fail "$name: the folder is not the door user's"
  [ -f "$folder/Zorvane.ans" ] && [ -f "$folder/zorvane.cfg" ] || fail "$name: the samples are not copied"
  # The BBS writes the caller's drop file (line 1 of the sample configuration: door.sys).
  "${as_door_user[@]}" cp "$work/DOOR.SYS" "$folder/door.sys"
  "${as_door_user[@]}" /usr/bin/python3 "$work/play_jackpot.py" "$work/zorvane-scripted-draws" \
    "$folder" "$work/draws" || fail "$name: the caller did not win the jackpot"
  grep -q "Won by |" "$folder/big-3.dat" || fail "$name: big-3.dat does not record the win"
  grep -qi "User Ann Lindqvist has won prize:" "$folder/winners.txt" || fail "$name: the winners file does not name the caller"
  [ "$(stat -c %U "$folder/big-3.dat")" = "${owner%%:*}" ] || fail "$name: big-3.dat is not the door user's"
  if [ -e "$folder/VARNEL.ERR" ]; then fail "$name: the call failed: $(cat "$folder/VARNEL.ERR")"; fi
  echo "$name: the guide's set-up as written, a jackpot won and recorded by $owner"
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
dpkg-deb -x "$work"/package/zorvane_*.deb "$work/deb"
route deb "$work/deb/usr/bin"

DESTDIR="$work/local" cmake --install "$build" --prefix /usr/local >/dev/null
route local "$work/local/usr/local/bin"
