#!/usr/bin/env bash
# Builds the game and its headless runner, then starts the game with the options
# given (./play.sh --window, ./play.sh --help). F12 quits; Alt+Enter toggles full
# screen.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

failsafe_install_packages "${failsafe_play_packages[@]}"
# A tree that ./test.sh configured keeps its options; the runner is added to any
# tree, since a bug report replays with it.
options=(-DFAILSAFE_BUILD_TOOLS=ON)
if [ ! -f "$FAILSAFE_ROOT/build/CMakeCache.txt" ]; then
    options+=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF)
fi
cmake -S "$FAILSAFE_ROOT" -B "$FAILSAFE_ROOT/build" "${options[@]}" >/dev/null
cmake --build "$FAILSAFE_ROOT/build" --target failsafe failsafe-replay -j "$(failsafe_jobs)"
cd "$FAILSAFE_ROOT"
exec "$FAILSAFE_ROOT/build/bin/failsafe" "$@"
