#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and play the game, or to
# test it, and builds a tree. Sourced by play.sh and test.sh; quick when nothing
# changed.
set -euo pipefail

FAILSAFE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export FAILSAFE_ROOT

# What building and running the game needs: ./play.sh installs only these. The data
# folder is committed, so the data generator is not among them; libpng writes the
# game's screenshots.
failsafe_play_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-mixer-dev libpng-dev
)

# ./test.sh adds the tools' and tests' libraries, clang for the fuzzers, the X server,
# window manager and picture tools of the window test, the validators of the packaging test, and
# emscripten and Chromium for the browser build and its test.
failsafe_test_packages=(
    "${failsafe_play_packages[@]}"
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    # xfonts-base: without the X server's fonts SDL cannot draw the failure box;
    # openbox: a window manager, whose frame and work area the window must fit.
    xvfb xfonts-base x11-utils xdotool imagemagick python3-xlib openbox
    desktop-file-utils appstream groff-base
    emscripten chromium
)

# failsafe_install_packages PACKAGE...: installs those of them that are missing.
failsafe_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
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

# The browser test's npm, from Debian unless the machine's Node.js brought its own.
failsafe_install_npm() {
    if ! command -v npm >/dev/null 2>&1; then
        failsafe_install_packages npm
    fi
}

# How many jobs builds and tests run at once: FAILSAFE_JOBS, else one a core.
failsafe_jobs() {
    echo "${FAILSAFE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}

# Configures a tree with the given options (cmake then regenerates only when they
# change something) and builds it: failsafe_build DIR [cmake options...]
failsafe_build() {
    local dir=$1
    shift
    cmake -S "$FAILSAFE_ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$(failsafe_jobs)"
}
