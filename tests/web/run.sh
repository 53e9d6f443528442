#!/usr/bin/env bash
# Builds the browser pages and the Node runner into build-web/, installs the test's
# one npm dependency (puppeteer-core, which drives the machine's Chromium and
# downloads no browser), and runs the browser tests (desktop, phone and offline)
# and the same-state tests. The native runner they compare with must be built
# already (build/bin/failsafe-replay).
# Usage: tests/web/run.sh [NATIVE_BUILD_DIR] (default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export FAILSAFE_BUILD=${1:-build}
export FAILSAFE_WEB_BUILD=build-web

"$root/scripts/web-build.sh" "$root/$FAILSAFE_WEB_BUILD" -DFAILSAFE_WERROR=ON

cd "$root/tests/web"
# npm ci starts from nothing each time; only a changed lock file needs that.
if ! cmp -s package-lock.json node_modules/.failsafe-installed-lock.json 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.failsafe-installed-lock.json
fi
node --test
