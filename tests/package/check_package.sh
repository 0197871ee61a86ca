#!/usr/bin/env bash
# Makes the Debian package from a configured and built tree and checks it:
#   depends    its Depends names exactly the packages of the shared
#              libraries the binary needs, no more and no fewer, as the
#              fixed list taken without dpkg-shlibdeps;
#              and its Description names line editing where the binary
#              needs readline, and only there;
#   shlibdeps  the Depends, as dpkg-shlibdeps (dpkg-dev) computes it;
#   lintian  lintian finds nothing, pedantic tags included, but the
#            placeholder maintainer's address (a packager sets the real one).
# Exits 77 (skipped) where the tools it needs are missing.
# Usage: check_package.sh depends|shlibdeps|lintian CPACK BUILD_DIR
set -u
check=$1 cpack=$2 build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool not found: the package check is skipped"
      exit 77
    fi
  done
}

# Writes the package into its own directory and prints its path.
pack() { # NAME [CPACK OPTIONS...]
  local out=$work/$1
  shift
  if ! "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" "$@" >"$out.log" 2>&1; then
    cat "$out.log" >&2
    return 1
  fi
  ls "$out"/*.deb
}

# The package that holds a library, by its path as the loader resolves it
# (dpkg may know it under /lib or /usr/lib).
owner() {
  local path=$1 alias line
  case $path in
    /usr/lib/*) alias=${path#/usr} ;;
    /lib/*) alias=/usr$path ;;
    *) alias=$path ;;
  esac
  line=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$alias" 2>/dev/null) || return 1
  line=${line%%$'\n'*}
  line=${line%%: *}
  echo "${line%%:*}"
}

# The packages of the libraries in the binary's NEEDED entries, one a line.
needed_packages() { # BINARY
  local soname path
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | while read -r soname; do
    # "name => path (address)", or "path (address)" for the loader itself.
    path=$(ldd "$1" | awk -v name="$soname" '$1 == name { print $3 }
      substr($1, length($1) - length(name)) == "/" name { print $1 }')
    if [ -z "$path" ] || ! owner "$path"; then
      echo "no package found for $soname ($path)" >&2
      echo "?$soname"
    fi
  done | sort -u
}

# The package names in a Depends field, one a line, without versions.
depends_names() { # DEB
  dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//; /^$/d' | sort -u
}

case $check in
  depends | shlibdeps)
    need dpkg dpkg-deb readelf ldd
    deb=$(pack fixed -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF) || exit 1
    dpkg-deb -x "$deb" "$work/root"
    needed_packages "$work/root/usr/bin/polycalc" >"$work/needed"
    failed=0
    linked=no promised=no
    grep -q '^libreadline' "$work/needed" && linked=yes
    dpkg-deb -f "$deb" Description | grep -q "line editing" && promised=yes
    if [ "$linked" != "$promised" ]; then
      echo "readline linked: $linked; line editing in the Description: $promised"
      failed=1
    fi
    way=fixed
    if [ "$check" = shlibdeps ]; then
      need dpkg-shlibdeps
      way=shlibdeps
      pack shlibdeps -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=ON >/dev/null || exit 1
    fi
    depends_names "$work/$way"/*.deb >"$work/depends"
    if ! cmp -s "$work/needed" "$work/depends"; then
      echo "Depends ($way): $(dpkg-deb -f "$work/$way"/*.deb Depends)"
      echo "packages of the libraries the binary needs (- needed, + in Depends):"
      diff -u --label needed --label Depends "$work/needed" "$work/depends"
      failed=1
    fi
    exit $failed
    ;;
  lintian)
    need lintian
    deb=$(pack lintian) || exit 1
    lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
      --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog "$deb"
    ;;
  *)
    echo "unknown check: $check"
    exit 2
    ;;
esac
