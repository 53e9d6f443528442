#!/usr/bin/env bash
# Builds the game alone and starts it. F12 quits; Alt+Enter toggles full screen.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

failsafe_install_packages "${failsafe_play_packages[@]}"
# A tree that ./test.sh configured keeps its options; only the game is built.
if [ ! -f "$FAILSAFE_ROOT/build/CMakeCache.txt" ]; then
    cmake -S "$FAILSAFE_ROOT" -B "$FAILSAFE_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$FAILSAFE_ROOT/build" --target failsafe -j "$(failsafe_jobs)"
cd "$FAILSAFE_ROOT"
exec "$FAILSAFE_ROOT/build/bin/failsafe"
