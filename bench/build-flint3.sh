#!/usr/bin/env bash
# Builds FLINT 3.6.0, the benchmark peer of compare.sh (LGPL-3; polycalc never
# links it), from its release tarball into PREFIX, by the library's own route
# for Unix systems: bootstrap.sh (autoconf, automake, libtool), configure with
# the AVX2 kernels its fastest products use, make, make install.
#
#   bash bench/build-flint3.sh [TARBALL] [PREFIX]
#
# TARBALL  flint-3.6.0.tar.xz; when not given, it is downloaded from the
#          project's release page. Either way its SHA-256 is checked.
# PREFIX   where it goes (default /opt/flint3, where compare.sh looks; give it
#          another as FLINT3=PREFIX).
#
# Several thousand files to compile: allow 15 to 30 minutes on 2 idle cores
# (JOBS=2). Missing build packages are installed
# with apt-get when run as root, else named.
set -euo pipefail
tarball=${1:-}
prefix=${2:-/opt/flint3}
jobs=${JOBS:-2}
version=3.6.0
sha256=e274a795c3751781a5c68af953be67d2eee486ac87c99583eb736838927dedcc
url=https://github.com/flintlib/flint/releases/download/v$version/flint-$version.tar.xz

# flint.h names the version it was installed with.
installed() {
  grep -q "__FLINT_VERSION 3$" "$prefix/include/flint/flint.h" 2>/dev/null &&
    grep -q "__FLINT_VERSION_MINOR 6$" "$prefix/include/flint/flint.h"
}
if installed; then
  echo "FLINT $version is already in $prefix"
  exit 0
fi

needed=(autoconf automake libtool make gcc libgmp-dev libmpfr-dev xz-utils)
missing=()
for package in "${needed[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Install first: apt-get install -y ${missing[*]}"
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$tarball" ]; then
  tarball=$work/flint-$version.tar.xz
  if command -v curl >/dev/null; then
    curl -fsSL -o "$tarball" "$url"
  else
    wget -q -O "$tarball" "$url"
  fi
fi
echo "$sha256  $tarball" | sha256sum --check --quiet

mkdir "$work/src"
tar -xJf "$tarball" -C "$work/src"
cd "$work/src"
# The sources sit at the top of some tarballs, in flint-3.6.0/ in others.
[ -f bootstrap.sh ] || cd flint-*
# The library's own warnings go to a log, shown only when a step fails.
step() { "$@" >>"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }; }
step ./bootstrap.sh
step ./configure --prefix="$prefix" --enable-avx2 --disable-static
step make -j"$jobs"
step make install
installed
echo "FLINT $version installed in $prefix"
