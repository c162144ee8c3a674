#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing:
# both compilers (g++, and clang with its sanitizer and fuzzer runtimes in
# libclang-rt-dev; clang uses g++'s standard library) and the libraries.
set -eu
pkgs="cmake ninja-build g++ clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev
libboost-dev libboost-log-dev libboost-thread-dev libtbb-dev nlohmann-json3-dev"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq || true
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "missing packages:$missing; run as root: apt-get install -y$missing" >&2
  exit 1
fi
