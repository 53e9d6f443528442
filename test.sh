#!/usr/bin/env bash
# Builds everything and runs every test: the unit and replay tests, the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzed loaders, the
# game in a real X window, the browser build in headless Chromium, and the game
# built and installed as a distribution packages it. Exits non-zero on the first
# failure.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
cd "$FAILSAFE_ROOT"

failsafe_install_packages "${failsafe_test_packages[@]}"
failsafe_install_npm

echo "== Release build and tests"
failsafe_build build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DFAILSAFE_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(failsafe_jobs)"

echo "== Sanitizer build and tests"
failsafe_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAILSAFE_SANITIZE=ON -DFAILSAFE_WERROR=ON \
    -DFAILSAFE_BUILD_GAME=OFF -DFAILSAFE_BUILD_BENCH=OFF
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(failsafe_jobs)"

echo "== ThreadSanitizer build and the pictures drawn on several threads"
failsafe_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAILSAFE_THREAD_SANITIZE=ON -DFAILSAFE_WERROR=ON \
    -DFAILSAFE_BUILD_GAME=OFF -DFAILSAFE_BUILD_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -L threads -j "$(failsafe_jobs)"

if [ -x fuzz/run.sh ]; then
    echo "== Fuzzed loaders"
    fuzz/run.sh 20
fi

if [ -x tests/e2e/run.sh ]; then
    echo "== The game in a real window"
    tests/e2e/run.sh build/bin/failsafe
fi
if [ -x tests/web/run.sh ]; then
    echo "== The game in a web browser"
    tests/web/run.sh build
fi
if [ -x tests/package/run.sh ]; then
    echo "== The game as a distribution packages it"
    tests/package/run.sh
fi
echo "All tests passed."
