#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need on Debian 12:
# the MinGW-w64 cross compiler, GoogleTest's sources (built by that compiler)
# and Wine.
set -euo pipefail
missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v wine >/dev/null || missing+=(wine wine64)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  echo "Installing ${#missing[@]} missing packages for the Windows build with apt-get."
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
