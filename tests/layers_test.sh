#!/usr/bin/env bash
# The layer check catches each kind of include it exists for: every case plants one
# include in a copy of the sources and expects the check to fail naming that file,
# and the untouched copy to pass. Usage: tests/layers_test.sh REPOSITORY
set -uo pipefail
repository=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# FILE|INCLUDE: a file that may not include that header.
cases=(
    "src/platform/platform.h|sdl/sdl_platform.h"
    "src/platform/flip_chain.cpp|headless/headless_platform.h"
    "src/platform/data_folder.cpp|config/settings.h"
    "src/platform/game_keys.h|replay/replay_script.h"
    "src/platform/quit_signals.cpp|shell/game.h"
    "src/sdl/sdl_platform.cpp|config/settings.h"
    "src/web/web_platform.cpp|config/settings.h"
    "src/web/web_audio.cpp|sdl/sdl_platform.h"
    "src/sdl/sdl_video.cpp|tools/common/anything.h"
    "src/demo/demo.cpp|replay/replay_script.h"
    "src/shell/game.cpp|mkdata/mkdata.h"
    "src/config/settings.cpp|sdl/sdl_options.h"
    "src/headless/headless_platform.cpp|config/settings.h"
    "src/world/world.cpp|render/renderer.h"
    "src/render/frame.cpp|shell/game.h"
    "src/shell/game.cpp|SDL.h"
    "src/demo/demo.cpp|SDL_mixer.h"
    "tools/replay/main.cpp|SDL.h"
    "src/sdl/sdl_audio.cpp|emscripten.h"
    "src/shell/game_frame.cpp|emscripten/html5.h"
)

copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cp -r "$repository/src" "$repository/tools" "$repository/tests" "$repository/bench" "$repository/fuzz" \
        "$work/tree/"
}

failures=0
copy
if ! bash "$repository/scripts/check-layers.sh" "$work/tree" >/dev/null; then
    echo "layers test: the untouched sources fail the check"
    failures=$((failures + 1))
fi
for entry in "${cases[@]}"; do
    file=${entry%%|*}
    header=${entry#*|}
    copy
    printf '#include "%s"\n' "$header" >>"$work/tree/$file"
    output=$(bash "$repository/scripts/check-layers.sh" "$work/tree" 2>&1)
    status=$?
    if [ "$status" -eq 0 ] || ! grep -q "^layer check: $file:" <<<"$output"; then
        echo "layers test: $file including $header passed the check (status $status): $output"
        failures=$((failures + 1))
    fi
done
if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "layers test: ${#cases[@]} planted includes each failed the check"
