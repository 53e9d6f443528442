# Shared by the scripts that play the real game under Xvfb: source it, then call
# start_x_server. Needs $root, the repository, and $work, a scratch folder the
# caller removes; check counts into $failures, and finish_checks reports them.

# start_x_server [WIDTHxHEIGHT]: starts Xvfb (1280x960 unless told) on a display it
# picks itself from those free (-displayfd), so that runs side by side never share
# one, and exports DISPLAY; returns 1, with the reason in $x_server_failure, when no
# X server can be started.
start_x_server() {
    local size=${1:-1280x960}
    local number_file="$work/xvfb.display"
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        if [ -s "$number_file" ] && [ "$(tail -c 1 "$number_file" | od -An -c | tr -d ' ')" = '\n' ]; then
            export DISPLAY=":$(tr -d '\n' <"$number_file")"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            x_server_failure="no X server could be started (Xvfb: $(tail -n 1 "$work/xvfb.log"))"
            return 1
        fi
        sleep 0.1
    done
    x_server_failure="the X server did not answer within 10 seconds"
    return 1
}

stop_x_server() {
    [ -n "${panel_pid:-}" ] && kill "$panel_pid" 2>/dev/null
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    panel_pid=""
    wm_pid=""
    xvfb_pid=""
}

# The area the window manager leaves free of panels: "X Y WIDTH HEIGHT".
work_area() {
    xprop -root _NET_WORKAREA 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p'
}

# Starts openbox, a window manager as a desktop has one, and waits until it manages
# the screen (it publishes the work area); returns 1 when there is none.
start_window_manager() {
    command -v openbox >/dev/null 2>&1 || return 1
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        [ -n "$(work_area)" ] && return 0
        sleep 0.1
    done
    return 1
}

# start_panel HEIGHT: a task bar of HEIGHT pixels along the bottom; waits until the
# window manager's work area leaves it out.
start_panel() {
    local height=$1
    /usr/bin/python3 "$root/tests/e2e/panel.py" "$height" >"$work/panel.log" 2>&1 &
    panel_pid=$!
    local screen_height
    screen_height=$(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[2] }')
    for _ in $(seq 50); do
        [ "$(work_area | awk '{ print $4 }')" = "$((screen_height - height))" ] && return 0
        sleep 0.1
    done
    return 1
}

# check WHAT COMMAND...: runs the command and counts a failure in $failures.
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

shot() {
    import -window root "$work/$1.png"
}

# until_true SECONDS COMMAND...: polls the command every tenth of a second until it
# succeeds; false when it has not within the time. Tests wait for what they need to
# see, never for a fixed time, so that a loaded machine only makes them slower.
until_true() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# shot_shows_view NAME: takes the picture NAME, true when it holds the 3-D view (the
# view has dozens of colours; a black screen or a bare window one or two).
shot_shows_view() {
    shot "$1" && [ "$(colours "$1")" -gt 40 ]
}

# Waits up to 10 seconds for the game's first picture, as NAME.
wait_for_view() {
    until_true 10 shot_shows_view "$1"
}

# The number of distinct colours in a picture.
colours() {
    convert "$work/$1.png" -format %k info:
}

# Waits up to $1 seconds for the game in $game_pid to end; sets exit_code.
wait_game() {
    local limit=$1
    local waited=0
    while kill -0 "$game_pid" 2>/dev/null; do
        sleep 0.1
        waited=$((waited + 1))
        if [ "$waited" -ge $((limit * 10)) ]; then
            exit_code="still running"
            return 1
        fi
    done
    wait "$game_pid"
    exit_code=$?
    game_pid=""
    [ "$exit_code" = 0 ]
}

# The class part of WM_CLASS of the game's window ("Main").
window_class() {
    local window
    window=$(xdotool search --name '^Main$' | head -n 1)
    [ -n "$window" ] && xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p'
}

# Ends the script: with failures, keeps the pictures, output and lists of $work in
# build/NAME-failure and exits 1; else says that all WHAT checks passed.
finish_checks() {
    local name=$1
    local what=$2
    if [ "$failures" -ne 0 ]; then
        local kept="$root/build/$name-failure"
        rm -rf "$kept"
        mkdir -p "$kept"
        cp "$work"/*.png "$work"/*.out "$work"/*.txt "$kept"/ 2>/dev/null
        echo "$failures $what checks failed; the pictures and output are in $kept"
        exit 1
    fi
    echo "All $what checks passed."
}
