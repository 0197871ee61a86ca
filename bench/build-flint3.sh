#!/usr/bin/env bash
# Builds FLINT 3.6.0, the benchmark peer of compare.sh (LGPL-3; polycalc never
# links it), from its release tarball into PREFIX, as a user on this machine
# would: by the library's CMake route, compiled for this processor (FLINT's
# default -march=native, with the AVX2 kernels where the compiler has them),
# optimised (Release), shared libraries in PREFIX/lib.
#
#   bash bench/build-flint3.sh [TARBALL] [PREFIX]
#
# TARBALL  flint-3.6.0.tar.xz; when not given, it is downloaded from the
#          project's release page. Either way its SHA-256 is checked.
# PREFIX   where it goes (default /opt/flint3, where compare.sh looks; give it
#          another as FLINT3=PREFIX).
#
# About 5200 C files: allow 15 to 30 minutes on 2 idle cores (JOBS=2).
# Missing build packages are installed as setup.sh installs them (apt-get, as
# root or through sudo), else named.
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
    grep -q "__FLINT_VERSION_MINOR 6$" "$prefix/include/flint/flint.h" &&
    ls "$prefix"/lib/libflint.so >/dev/null 2>&1
}
if installed; then
  echo "FLINT $version is already in $prefix"
  exit 0
fi

# Its CMake route needs a C and a C++ compiler, GMP, MPFR and python3 (its
# configure step stops without one).
bash "$(dirname "$0")/../setup.sh" packages cmake make gcc g++ libgmp-dev libmpfr-dev python3 xz-utils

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
source=$work/src
# The sources sit at the top of some tarballs, in flint-3.6.0/ in others.
[ -f "$source/CMakeLists.txt" ] || source=$(echo "$work"/src/flint-*)
# The release's CMakeLists.txt stops on any system but Windows (it calls the
# Autotools route the more up-to-date one elsewhere); the route itself builds
# on Linux. That one stop is taken out, and nothing else is changed.
sed -i '/message(FATAL_ERROR "Detected system is not Windows/d' "$source/CMakeLists.txt"
if grep -q "system is not Windows" "$source/CMakeLists.txt"; then
  echo "The Windows-only stop of FLINT's CMakeLists.txt was not found where expected"
  exit 1
fi

# The library's own warnings go to a log, shown only when a step fails.
step() { "$@" >>"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }; }
step cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DBUILD_TESTING=OFF -DENABLE_ARCH=native -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
step cmake --build "$work/build" -j"$jobs"
step cmake --install "$work/build"
installed
echo "FLINT $version installed in $prefix"
