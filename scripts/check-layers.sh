#!/usr/bin/env bash
# Fails, naming each offending include, when a part of the game reaches where it
# must not:
#   src/world                          nothing of render, display, pda or shell;
#   src/render, src/display, src/pda   nothing of shell;
#   src/platform, the contract every backend implements: nothing of the game, of a
#                                      backend, of config, demo or png;
#   src/headless, src/config, src/png  nothing of the game, of a backend or of each other
#                                      (config reads the game's rule numbers, world/rules.h);
#   src/options                        nothing of the game at all;
#   src/sdl, src/web apart from their  nothing of config: the entry hands the backend its
#   entries                            options;
#   src/                               nothing of tools/;
# and when a file outside src/sdl includes SDL, or one outside src/web includes
# emscripten. Usage: scripts/check-layers.sh [REPOSITORY]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

failures=0

# forbid FOLDER PATTERN WHY [ALLOWED]: FOLDER's files, apart from those whose path
# matches ALLOWED, may not include a header matching PATTERN; WHY says so.
forbid() {
    local folder=$1 pattern=$2 why=$3 allowed=${4:-^$} hits
    [ -d "$folder" ] || return 0
    hits=$(grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" \
        "$folder" | grep -vE "$allowed")
    if [ -n "$hits" ]; then
        while IFS= read -r hit; do
            echo "layer check: ${hit%%:*}:$(cut -d: -f2 <<<"$hit"): ${hit#*:*:}: $why"
        done <<<"$hits"
        failures=$((failures + 1))
    fi
}

game='world/|render/|display/|pda/|shell/'
backends='sdl/|web/|headless/'
forbid src/world 'render/|display/|pda/|shell/' "the world sees nothing of render, display, pda or shell"
for folder in src/render src/display src/pda; do
    forbid "$folder" 'shell/' "render, display and pda see nothing of shell"
done
forbid src/platform "$game|$backends|config/|demo/|png/" \
    "the platform contract sees nothing of the game, a backend, config, demo or png"
forbid src/headless "$game|sdl/|web/|config/|demo/|png/" "the headless backend sees the platform contract only"
forbid src/config "$game|$backends|demo/|png/" "config sees the platform contract, the options and the game's rule numbers only" \
    '^src/config/[^:]*:[0-9]+:#include "world/rules\.h"$'
forbid src/options "$game|$backends|platform/|config/|demo/|png/" "the options see nothing of the game"
forbid src/png "$game|$backends|config/|demo/|platform/" "the PNG writer sees nothing of the game"
forbid src/demo "sdl/|web/|config/" "demos see the game and the headless backend, no real one and no config"
forbid src/sdl 'config/' "the SDL backend takes its options from the entry, not from config" '^src/sdl/main\.cpp:'
forbid src/web 'sdl/' "the browser backend sees nothing of SDL"
forbid src/web 'config/' "the browser backend takes its options from the entry, not from config" '^src/web/main\.cpp:'
forbid src 'tools/|replay/|mkdata/|common/' "the game's code includes nothing of tools/"
for folder in src tools tests bench fuzz; do
    forbid "$folder" 'SDL' "only the SDL backend and its entry (src/sdl) see SDL" '^src/sdl/[^:]*:'
    forbid "$folder" 'emscripten' "only the browser backend and its entry (src/web) see emscripten" \
        '^src/web/[^:]*:'
done

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "layer check: no include across the layers, SDL and emscripten only in their backends"
