#!/usr/bin/env bash
# The release number is the project version: the program's --version, the manual page's header
# and --version entry, the first entry of CHANGELOG.md and of the Debian changelog all say it,
# and the package and tarball names in the README and the guide are the release's.
#   tests/release/versions_agree.sh VERSION PROGRAM SOURCE_DIR
set -euo pipefail
version=$1 program=$2 source=$3
fail() { echo "$1"; exit 1; }

[ "$("$program" --version)" = "Zorvane $version" ] ||
  fail "--version says '$("$program" --version)', the project version is $version"
head -n 1 "$source/docs/zorvane.1" | grep -q "\"Zorvane $version\"" ||
  fail "the manual page's header is not Zorvane $version: $(head -n 1 "$source/docs/zorvane.1")"
grep -A 2 '^\.B \\-\\-version$' "$source/docs/zorvane.1" | grep -qx ".B Zorvane $version" ||
  fail "the manual page's --version entry does not print Zorvane $version"
first=$(grep -m 1 '^## ' "$source/CHANGELOG.md")
[[ "$first" == "## $version "* ]] || fail "CHANGELOG.md's first entry is '$first', not $version"
debian=$(head -n 1 "$source/packaging/changelog.Debian")
[[ "$debian" == "zorvane ($version) "* ]] ||
  fail "the Debian changelog's first entry is '$debian', not $version"
for doc in README.md docs/sysop.md; do
  names=$(grep -o 'zorvane[_-][0-9][0-9.]*[0-9]\(_amd64\.deb\|\.tar\.gz\)' "$source/$doc" | sort -u)
  for name in $names; do
    [[ "$name" == "zorvane_${version}_amd64.deb" || "$name" == "zorvane-$version.tar.gz" ]] ||
      fail "$doc names $name, not the release $version"
  done
done
echo "release $version: --version, the manual page, both changelogs and the documents' file names agree"
