#!/usr/bin/env bash
# Fails, naming each offending include, when a layer of the game reaches up:
#   src/world                      includes nothing of render, display, pda or shell;
#   src/render, src/display, src/pda  include nothing of shell;
#   src/platform and src/port      include nothing of the game above them;
# and when a file other than the SDL backend (src/platform/sdl_*) and the entry
# (src/main.cpp) includes SDL, or one other than the browser backend
# (src/platform/web_*) and its entry (src/web_main.cpp) includes emscripten. Usage: scripts/check-layers.sh [REPOSITORY]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

failures=0

# forbid FOLDER PATTERN WHY [ALLOWED]: FOLDER's files, apart from those whose path
# matches ALLOWED, may not include a header matching PATTERN; WHY says so.
forbid() {
    local folder=$1 pattern=$2 why=$3 allowed=${4:-^$} hits
    hits=$(grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" \
        "$folder" | grep -vE "$allowed")
    if [ -n "$hits" ]; then
        while IFS= read -r hit; do
            echo "layer check: ${hit%%:*}:$(cut -d: -f2 <<<"$hit"): ${hit#*:*:}: $why"
        done <<<"$hits"
        failures=$((failures + 1))
    fi
}

forbid src/world 'render/|display/|pda/|shell/' "the world sees nothing of render, display, pda or shell"
for folder in src/render src/display src/pda; do
    forbid "$folder" 'shell/' "render, display and pda see nothing of shell"
done
forbid src/platform 'world/|render/|display/|pda/|shell/' "the platform sees nothing of the game above it"
forbid src/port 'world/|render/|display/|pda/|shell/' "the port's options see the platform only"
for folder in src tools tests bench fuzz; do
    [ -d "$folder" ] && forbid "$folder" 'SDL' "only the SDL backend and the entry see SDL" \
        '^src/platform/sdl_[^:]*:|^src/main\.cpp:'
    [ -d "$folder" ] && forbid "$folder" 'emscripten' "only the browser backend and its entry see emscripten" \
        '^src/platform/web_[^:]*:|^src/web_main\.cpp:'
done

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "layer check: no upward include, SDL and emscripten only in their backends and entries"
