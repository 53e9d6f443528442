#!/usr/bin/env bash
# Builds and installs the game the way a distribution packages it: no tests, a /usr
# prefix with the games layout, staged under DESTDIR. Checks every installed path,
# validates the desktop entry, the AppStream file and the man page, and starts the
# installed game under Xvfb, once from its staging tree and once from elsewhere
# with the staged files bound in place at /usr, where it must find its data
# through the folder compiled into it.
# Usage: tests/package/run.sh
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/x_session.sh"
work=$(mktemp -d)
build=$work/build
stage=$work/stage
app_id=io.github.failsafe_game.failsafe
data_folder=usr/share/games/failsafe/data
failures=0
xvfb_pid=""
game_pid=""
# The game's own files go into the scratch folder, never into the tester's home.
export XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures"

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

fail_now() {
    echo "FAILED: $1"
    tail -n 30 "$2"
    exit 1
}

# GoogleTest and Benchmark are hidden from the configure step: the game alone must
# not ask for them.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$work/configure.log" 2>&1 ||
    fail_now "configure without tests, GoogleTest or Benchmark" "$work/configure.log"
echo "ok: configure without tests, GoogleTest or Benchmark"
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 ||
    fail_now "build the game" "$work/build.log"
check "the build makes the game and nothing else" test "$(ls "$build/bin")" = failsafe
DESTDIR=$stage cmake --install "$build" >"$work/install.log" 2>&1 ||
    fail_now "DESTDIR=... cmake --install" "$work/install.log"

expected_files() {
    echo usr/games/failsafe
    echo "usr/share/applications/$app_id.desktop"
    echo "usr/share/metainfo/$app_id.metainfo.xml"
    echo usr/share/man/man6/failsafe.6
    for size in 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x$size/apps/failsafe.png"
    done
    (cd "$root/data" && find . -type f | sed "s|^\./|$data_folder/|")
}
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
expected_files | sort >"$work/expected.txt"
check "the installed files are exactly the expected ones" diff "$work/expected.txt" "$work/installed.txt"
check "the data folder is the repository's data/" diff -r "$root/data" "$stage/$data_folder"
check "the game is executable" test -x "$stage/usr/games/failsafe"

# The icon at SIZE: a PNG whose header says SIZE x SIZE.
icon_has_size() {
    local file=$stage/usr/share/icons/hicolor/$1x$1/apps/failsafe.png
    [ "$(identify -format '%m %wx%h' "$file" 2>/dev/null)" = "PNG $1x$1" ]
}
for size in 32 48 64 128 256; do
    check "the ${size}x$size icon is a PNG of that size" icon_has_size "$size"
done

desktop=$stage/usr/share/applications/$app_id.desktop
metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
desktop_key() {
    sed -n "s/^$1=//p" "$desktop"
}
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
validate_metainfo() {
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; false; }
}
check "appstreamcli accepts the metainfo" validate_metainfo
check "the metainfo launches the installed desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
# The newest release the metainfo names is the version the game reports.
metainfo_has_version() {
    local version
    version=$("$stage/usr/games/failsafe" --version | awk '{ print $NF }')
    grep -q "<release version=\"$version\"" "$metainfo"
}
check "the metainfo's release is the game's version" metainfo_has_version
check "the entry runs the installed binary by name" test "$(desktop_key Exec)" = failsafe
check "the entry's icon is the installed one" test "$(desktop_key Icon)" = failsafe
man_warnings() {
    groff -man -ww -z "$stage/usr/share/man/man6/failsafe.6" 2>&1
}
check "the man page formats without a warning" test -z "$(man_warnings)"
# Every option the game's usage lists, written as the man page writes it: \-\-name.
man_lacks_options() {
    local option
    for option in $("$stage/usr/games/failsafe" --help | grep -o -- '--[a-z]*' | sort -u); do
        grep -qF -- "\\-\\-${option#--}" "$stage/usr/share/man/man6/failsafe.6" || echo "$option"
    done
}
check "the man page has every option of failsafe --help" test -z "$(man_lacks_options)"
check "the man page names the installed data folder" grep -q "/$data_folder" "$stage/usr/share/man/man6/failsafe.6"

if ! start_x_server; then
    echo "skipped: the installed game in a window; $x_server_failure"
    finish_checks package packaging
fi

# F12 ends the game in $game_pid; true when it does so with exit code 0.
quit_game() {
    xdotool key F12
    wait_game 2
}

mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec "$stage/usr/games/failsafe") >"$work/staged.out" 2>&1 &
game_pid=$!
check "the staged game started from another folder shows the view" wait_for_view staged
check "   ...in a window whose class is the entry's StartupWMClass" test "$(window_class)" = "$(desktop_key StartupWMClass)"
check "   ...and F12 ends it with exit code 0" quit_game

# A copy of the binary with no data near it, in a mount namespace of its own where
# the staged /usr/share lies over the real one (an unprivileged user namespace, so
# no root is needed): only the compiled-in folder can lead it to its data.
mkdir -p "$work/bin"
cp "$stage/usr/games/failsafe" "$work/bin/failsafe"
if unshare --user --map-root-user --mount true 2>/dev/null; then
    (cd "$work/elsewhere" && exec unshare --user --map-root-user --mount sh -c \
        'mount -t overlay overlay -o lowerdir="$1/usr/share:/usr/share" /usr/share && exec "$2"' \
        sh "$stage" "$work/bin/failsafe") >"$work/bound.out" 2>&1 &
    game_pid=$!
    check "a copy started with the staged files bound at /usr finds $data_folder" wait_for_view bound
    check "   ...and F12 ends it with exit code 0" quit_game
else
    echo "skipped: this system allows no user namespace to bind the staged files at /usr"
fi

finish_checks package packaging
