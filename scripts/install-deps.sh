#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev
  liborcus-dev libixion-dev libboost-dev libgsf-1-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  poppler-utils
  libcups2-dev zlib1g-dev
  locales
)
# --list prints the packages, one a line, for callers that install them themselves.
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# The tests write workbooks under a decimal-comma locale, as the office's machines run it.
if ! locale -a 2>/dev/null | grep -qix 'id_ID.utf8'; then
  $SUDO localedef -i id_ID -f UTF-8 id_ID.UTF-8
fi
