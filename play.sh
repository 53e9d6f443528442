#!/usr/bin/env bash
# Builds the game and starts it. F12 quits; Alt+Enter toggles full screen.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

failsafe_install_packages
failsafe_build "$FAILSAFE_ROOT/build" -DCMAKE_BUILD_TYPE=Release
cd "$FAILSAFE_ROOT"
exec "$FAILSAFE_ROOT/build/bin/failsafe"
