#!/usr/bin/env bash
# Usage: cmake/check_deb_package.sh PACKAGE.deb
#
# The Debian package as a user meets it: lintian finds nothing to report
# (where lintian is installed), and dpkg -i into a scratch root puts the game
# in /usr/games and pivrak(6) in the manual's section 6, with the copyright
# file and changelog beside them; the installed game then runs.
set -euo pipefail

if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 PACKAGE.deb" >&2
  exit 2
fi
deb=$1

dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

if command -v lintian >/dev/null; then
  lintian --info --pedantic --fail-on error,warning,info "$deb"
  echo "lintian: nothing to report"
else
  echo "lintian not installed: skipped"
fi

# A root of its own with an empty package database: nothing of the host's
# is touched, and the libraries the package depends on are the host's, not
# the scratch root's, hence --force-depends.
root=$(mktemp -d "${TMPDIR:-/tmp}/pivrak-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb"

fail() {
  echo "package check FAILED: $*" >&2
  exit 1
}
dpkg --root="$root" -s pivrak | grep -qx 'Status: install ok installed' || fail "not installed"
installed=$(dpkg --root="$root" -L pivrak)
for path in /usr/games/pivrak /usr/share/man/man6/pivrak.6.gz \
            /usr/share/doc/pivrak/copyright /usr/share/doc/pivrak/changelog.gz; do
  grep -qx "$path" <<<"$installed" || fail "the package does not list $path"
  [ -f "$root$path" ] || fail "$path is not installed"
done
[ -x "$root/usr/games/pivrak" ] || fail "/usr/games/pivrak is not executable"
gzip -dc "$root/usr/share/man/man6/pivrak.6.gz" | grep -qx '\.Dt PIVRAK 6' ||
  fail "pivrak.6.gz is not the manual page pivrak(6)"
# Its footer names the game and the package's release, and no "BSD" stands
# where a formatter puts the system's name.
version=$(dpkg-deb --field "$deb" Version)
for formatter in "man -l" "mandoc -T utf8"; do
  command -v "${formatter%% *}" >/dev/null || continue
  page=$(MANWIDTH=80 $formatter "$root/usr/share/man/man6/pivrak.6.gz" 2>/dev/null | col -bx)
  footer=$(grep -v '^ *$' <<<"$page" | tail -n 1)
  [[ $footer == "PIVRAK $version "* ]] || fail "the manual's footer under $formatter is '$footer'"
  ! grep -q 'BSD' <<<"$page" || fail "the manual under $formatter says BSD"
done

# With no input the game shows its title and ends at the end of input.
title=$("$root/usr/games/pivrak" </dev/null | head -n 1 | tr -d '\r')
[ "$title" = "PIVRAK" ] || fail "the installed game's first line is '$title'"

echo "package check passed: $(basename "$deb") installs /usr/games/pivrak and pivrak(6)"
