#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

HOLLOWTOP_PACKAGES=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev libcurl4-openssl-dev zlib1g-dev libssl-dev
  nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core python3
  fonts-noto-core fonts-noto-cjk
  libcairo2-dev
  libcpp-httplib-dev
  libcli11-dev
  libdw-dev  # symbolises crash reports
  libnotify-dev dbus-daemon  # desktop notifications; the tests run a private session bus
  libclang-rt-14-dev  # libFuzzer runtime for the clang fuzz build (test.sh installs clang)
)

hollowtop_install_deps() {
  local missing=()
  local pkg
  for pkg in "${HOLLOWTOP_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# Node.js and npm for the outside check of the local cloud server. The check is on the commands,
# not on package names: a nodejs package that brings npm itself conflicts with Debian's npm.
hollowtop_install_node() {
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! command -v node >/dev/null 2>&1; then
    echo "Installing: nodejs"
    $sudo apt-get install -y --no-install-recommends nodejs || { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends nodejs; }
  fi
  if ! command -v npm >/dev/null 2>&1; then
    echo "Installing: npm"
    $sudo apt-get install -y --no-install-recommends npm || { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends npm; }
  fi
}
