#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and play the game,
# then configures and builds the Release tree in build/. Sourced by play.sh and
# test.sh; quick when nothing changed.
set -euo pipefail

FAILSAFE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export FAILSAFE_ROOT

failsafe_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb x11-utils xdotool imagemagick python3-xlib
)

failsafe_install_packages() {
    local missing=()
    local package
    for package in "${failsafe_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

failsafe_jobs() {
    nproc 2>/dev/null || echo 2
}

# Configures (once) and builds one tree: failsafe_build DIR [cmake options...]
failsafe_build() {
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$FAILSAFE_ROOT" -B "$dir" "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$(failsafe_jobs)"
}
