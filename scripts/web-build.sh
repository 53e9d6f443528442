#!/usr/bin/env bash
# Builds the game for web browsers with Debian's emscripten, which scripts/setup.sh
# installs: failsafe.html with its .js, .wasm and .data, the same page in one file
# (failsafe-single.html), the start-up failure page (nodata/failsafe.html) and the
# headless runner for Node (failsafe-replay.js).
# Usage: scripts/web-build.sh [BUILD_DIR (default build-web)] [cmake options...]
# FAILSAFE_JOBS sets how many compilers run at once (default: one a core), for a
# machine shared with others.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-web}
shift $(($# > 0 ? 1 : 0))
# Debian's emcc finds its JavaScript helpers (acorn) only on Debian's Node path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j "${FAILSAFE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
