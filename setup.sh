#!/usr/bin/env bash
# Sets a machine up for polycalc and builds it in build/ (README.md):
#   bash setup.sh                   what building and starting need
#   bash setup.sh tests             and every package the tests use
#   bash setup.sh packages NAME...  those packages alone, nothing built
#                                   (bench/build-flint3.sh)
# On Debian and Ubuntu the packages that are missing are installed with
# apt-get, as root or through sudo; elsewhere nothing is installed, the
# packages are named (README.md's table says what each is for), and the build
# goes ahead with what is there. Further arguments go to the first cmake
# (e.g. -DPOLYCALC_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")"

# readline and GMP too, so that the program is the whole one: line editing,
# the faster gcd.
packages=(cmake g++ make libreadline-dev libgmp-dev)
build=yes
case ${1:-} in
  tests)
    shift
    packages+=(python3 groff-base time libgtest-dev dpkg-dev lintian)
    ;;
  packages)
    shift
    packages=("$@")
    build=no
    set --
    ;;
esac

if command -v apt-get >/dev/null && command -v dpkg >/dev/null; then
  missing=()
  for package in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
      as_root=()
    elif command -v sudo >/dev/null; then
      as_root=(sudo)
    else
      echo "setup.sh: installing ${missing[*]} needs root: run it as root, or install sudo" >&2
      exit 1
    fi
    echo "setup.sh: installing ${missing[*]}"
    # apt-get's own lines go to a log, shown when it fails.
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    if ! { "${as_root[@]}" apt-get update -q &&
      "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"; } </dev/null >"$log" 2>&1; then
      tail -n 30 "$log" >&2
      echo "setup.sh: apt-get could not install ${missing[*]}" >&2
      exit 1
    fi
  fi
else
  echo "setup.sh: no apt-get here, so nothing is installed: this needs the equivalents of" \
    "${packages[*]} (README.md's table)"
fi

[ "$build" = yes ] || exit 0
cmake -S . -B build "$@"
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"
