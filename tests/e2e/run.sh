#!/usr/bin/env bash
# Plays the real game binary in a real X window under Xvfb: the first picture, a few
# steps, the PDA and back, F12, closing the window, termination signals, a flood of
# Alt+Enter taps, and a start without data, whose failure box signals end too; then,
# on a 1366x768 desktop with a window manager and a panel, the window's size.
# Usage: tests/e2e/run.sh path/to/failsafe
set -uo pipefail

game=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/x_session.sh"
work=$(mktemp -d)
# The game's own files go into the scratch folder, never into the tester's home.
export XDG_CONFIG_HOME="$work/config" XDG_PICTURES_DIR="$work/pictures"
xvfb_pid=""
game_pid=""
failures=0

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    mountpoint -q "$work/full" 2>/dev/null && umount "$work/full"
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT

if ! start_x_server; then
    echo "skipped: $x_server_failure"
    exit 0
fi

# The mean brightness (0 to 1) of a horizontal band of the picture: top or bottom quarter.
band_mean() {
    local gravity=$1
    convert "$work/$2.png" -gravity "$gravity" -crop 100%x25%+0+0 +repage -colorspace Gray -format "%[fx:mean]" info:
}

has_colour() {
    convert "$work/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:mean>0]" info: | grep -q 1
}

lacks_colour() {
    ! has_colour "$@"
}

differ() {
    local distance
    distance=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)
    [ "${distance%% *}" != "0" ]
}

# A job started in the background of a script ignores SIGINT unless told otherwise.
start_game() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    (cd "$root" && exec env --default-signal=INT "$game" "$@") >"$work/game.out" 2>&1 &
    game_pid=$!
    wait_for_view started
}

# shot_differs NAME FROM: takes the picture NAME, true when it is not FROM.
shot_differs() {
    shot "$1" && differ "$2" "$1"
}

# shot_with NAME TEST COLOUR: takes the picture NAME and runs TEST NAME COLOUR on it.
shot_with() {
    shot "$1" && "$2" "$1" "$3"
}

# The open PDA's border colour.
pda_border="rgb(130,140,190)"

# The PDA's frame as a mask: white where the picture has the border colour.
border_mask() {
    convert "$work/$1.png" -fill black +opaque "$pda_border" -fill white -opaque "$pda_border" "$work/$1_mask.png"
}

# True once the open PDA's frame has stopped sliding: three pictures a poll apart
# whose border pixels are the same and not none. The PDA takes Escape only then.
pda_settled() {
    shot pda_a && sleep 0.1 && shot pda_b && sleep 0.1 && shot pda_c || return 1
    border_mask pda_a && border_mask pda_b && border_mask pda_c || return 1
    has_colour pda_a "$pda_border" && ! differ pda_a_mask pda_b_mask && ! differ pda_b_mask pda_c_mask
}

# hold_until KEY TEST...: holds KEY down until TEST succeeds (at most 5 seconds).
hold_until() {
    local key=$1
    shift
    xdotool keydown "$key"
    until_true 5 "$@"
    local held=$?
    xdotool keyup "$key"
    return $held
}

window_shot() {
    import -window "$(xdotool search --name '^Main$' | head -n 1)" "$work/$1.png"
}

# The left half of a picture: where the open PDA page has its frame.
left_half() {
    convert "$work/$1.png" -gravity west -crop 50%x100%+0+0 +repage "$work/$2.png"
}

window_size() {
    xdotool search --name '^Main$' getwindowgeometry | awk '/Geometry/ { print $2 }'
}

# wait_for_size WxH SECONDS: true once the game's window has that size.
wait_for_size() {
    local tries=$(($2 * 10))
    for _ in $(seq "$tries"); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Whether another client could take the pointer now (nobody holds a grab).
pointer_free() {
    /usr/bin/python3 - <<'EOF'
from Xlib import X, display
d = display.Display()
result = d.screen().root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync, X.GrabModeAsync,
                                      X.NONE, X.NONE, X.CurrentTime)
if result == X.GrabSuccess:
    d.ungrab_pointer(X.CurrentTime)
d.flush()
raise SystemExit(0 if result == X.GrabSuccess else 1)
EOF
}

pointer_grabbed() {
    ! pointer_free
}

close_window() {
    /usr/bin/python3 - <<'EOF'
from Xlib import X, display, protocol
d = display.Display()
root = d.screen().root
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
def windows(w):
    for child in w.query_tree().children:
        yield child
        yield from windows(child)
for w in windows(root):
    if w.get_wm_name() == "Main":
        w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])))
d.flush()
EOF
}

start_game
shot view
check "the first picture is the 3-D view in many colours" test "$(colours view)" -gt 40
top=$(band_mean north view)
bottom=$(band_mean south view)
check "ceiling above and floor below the horizon ($top, $bottom)" awk -v t="$top" -v b="$bottom" 'BEGIN { exit !(t > 0.01 && b > 0.01) }'

check "W moves the view" hold_until w shot_differs walked view

xdotool key Escape
check "Escape brings the PDA with its border colour" until_true 5 shot_with pda has_colour "$pda_border"

check "   ...and its page slides fully open" until_true 5 pda_settled
xdotool key Escape
check "Escape again returns to the view" until_true 5 shot_with back lacks_colour "$pda_border"

xdotool key F12
check "F12 ends the game with exit code 0 within one second" wait_game 1
echo "   exit: $exit_code"

check "the first run writes the settings file" \
    grep -q "^fullscreen = true" "$XDG_CONFIG_HOME/failsafe/failsafe.cfg"

# Sound through SDL's disk driver, which writes the mixed output to a file as it goes.
# The data copy keeps only the shot's effect and a broken growl, so that nothing else
# (a creature growling nearby) sounds before the click.
sound_data="$work/sound-data"
cp -r "$root/data" "$sound_data"
find "$sound_data/sounds" -name '*.wav' ! -name shot.wav -delete
printf 'RIFF, but no wave in it' >"$sound_data/sounds/growl.wav"
# A header that lies: 16-bit mono PCM at 1 Hz, half a million samples, which SDL's rate
# conversion overflows on. And an empty file.
python3 -c 'import struct, sys
data = bytes(1000000)
fmt = struct.pack("<HHIIHH", 1, 1, 1, 2, 2, 16)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
sys.stdout.buffer.write(b"RIFF" + struct.pack("<I", len(body)) + body)' >"$sound_data/sounds/hit.wav"
: >"$sound_data/sounds/death.wav"
# Opened like a file, a FIFO would wait for a writer and the game never start.
mkfifo "$sound_data/sounds/alarm.wav"
audio="$work/audio.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" start_game --window --data "$sound_data"
before=$(stat -c %s "$audio" 2>/dev/null || echo 0)
check "the disk audio driver gets only silence before the first click ($before bytes)" \
    sh -c "test '$before' -gt 0 && cmp -s -n '$before' '$audio' /dev/zero"
xdotool mousemove --window "$(xdotool search --name '^Main$' | head -n 1)" 100 100 click 1
loud_after_click() {
    loud=$(tail -c +$((before + 1)) "$audio" | tr -d '\0' | wc -c)
    [ "$loud" -gt 1000 ]
}
check "   ...and the shot after it" until_true 5 loud_after_click
echo "   bytes not zero: $loud"
check "   ...a missing effect is one line naming its file" \
    grep -q "cannot open $sound_data/sounds/door-open.wav: No such file or directory" "$work/game.out"
check "   ...a broken one too" grep -q "$sound_data/sounds/growl.wav: not a RIFF WAVE file" "$work/game.out"
check "   ...one whose header lies about its rate too" \
    grep -q "$sound_data/sounds/hit.wav: 1 Hz, not from 8000 to 48000" "$work/game.out"
check "   ...and an empty one" grep -q "$sound_data/sounds/death.wav: empty file" "$work/game.out"
check "   ...and a FIFO in an effect's place too" \
    grep -q "$sound_data/sounds/alarm.wav: not a regular file" "$work/game.out"
check "   ...one line for each of the 15 silent effects" test "$(grep -c 'stays silent' "$work/game.out")" = 15
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1

SDL_AUDIODRIVER=dummy start_game --window
shot dummy_audio
check "with no sound device (SDL's dummy driver) the game plays on" test "$(colours dummy_audio)" -gt 40
check "   ...saying so in one line" test "$(grep -c 'playing without sound' "$work/game.out")" = 1
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/nosound.raw" start_game --window --nosound
check "--nosound opens no sound device" test ! -e "$work/nosound.raw"
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1

check "--help prints the usage and exits 0" sh -c "'$game' --help | grep -q -- '--record FILE'"
"$game" --bogus >"$work/bogus.out" 2>&1
bogus_exit=$?
check "an unknown option prints the usage and exits 2 (exit $bogus_exit)" \
    test "$bogus_exit" = 2 -a -n "$(grep usage "$work/bogus.out")"

start_game --window --scale 2
check "--window --scale 2 gives a 640x480 window ($(window_size))" test "$(window_size)" = 640x480
check "   ...which cannot be made smaller than 320x240" sh -c "xprop -name Main WM_NORMAL_HINTS |
    grep -q 'minimum size: 320 by 240'"
check "   ...and holds the pointer in play" pointer_grabbed
xdotool key Escape
check "   ...but lets it go while the PDA is up" until_true 5 pointer_free
until_true 5 pda_settled
xdotool key Return
# The page's frame is on the left half of the window; the tab column stays without it.
page_closed() {
    window_shot "$1" && left_half "$1" "$1_left" && lacks_colour "$1_left" "$pda_border"
}
check "Enter closes the PDA page to the tab column" until_true 5 page_closed tab_column
xdotool key alt+Return
# The whole screen shows the picture once its bottom right corner is no longer black.
shot_fills_screen() {
    shot "$1" && convert "$work/$1.png" -gravity southeast -crop 10%x10%+0+0 +repage -colorspace Gray \
        -format "%[fx:mean>0.01]" info: | grep -q 1
}
check "   ...and Alt+Enter there goes full screen" until_true 5 shot_fills_screen full_screen
# Nothing to wait for: the page must stay closed, in every picture for half a second.
stays_without_page() {
    for poll in 1 2 3 4 5; do
        shot "after_alt_enter_$poll" && left_half "after_alt_enter_$poll" after_alt_enter_left &&
            lacks_colour after_alt_enter_left "$pda_border" || return 1
        sleep 0.1
    done
}
check "   ...without opening the page" stays_without_page
check "   ...and full screen keeps the pointer even on the PDA" until_true 5 pointer_grabbed
xdotool key alt+Return
check "   ...and Alt+Enter again gives the window back" wait_for_size 640x480 5
xdotool key Escape
check "   ...which takes the pointer back when play resumes" until_true 5 pointer_grabbed
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1
check "the last Alt+Enter choice, a window, is remembered" \
    grep -q "^fullscreen = false" "$XDG_CONFIG_HOME/failsafe/failsafe.cfg"
check "   ...and the rest of the settings file stays" grep -q "^key_enter = Return, Keypad Enter" \
    "$XDG_CONFIG_HOME/failsafe/failsafe.cfg"
rm -rf "$XDG_CONFIG_HOME"

# A short session recorded, then replayed headless and shown again in the window.
replay_tool="$(dirname "$game")/failsafe-replay"
start_game --window --record "$work/demo.txt"
hold_until w shot_differs demo_walked started
xdotool mousemove_relative -- 25 0
until_true 5 shot_differs demo_turned demo_walked
xdotool click 1
xdotool key Escape
until_true 5 pda_settled
xdotool key Escape
until_true 5 shot_with demo_back lacks_colour "$pda_border"
xdotool key F12
check "a recorded game ends with exit code 0" wait_game 1
check "   ...and a click, pressed and released at once, fired" grep -q "^button down" "$work/demo.txt"
live_state=$(sed -n 's/^final //p' "$work/demo.txt")
replayed_state=$(cd "$root" && "$replay_tool" "$work/demo.txt" | tail -n 1)
check "   ...and failsafe-replay ends the demo in the same state" test -n "$live_state" -a "$live_state" = "$replayed_state"
echo "   live:     $live_state"
echo "   replayed: $replayed_state"
start_game --window --play "$work/demo.txt"
window_shot playing
check "--play shows the demo in the window" test "$(colours playing)" -gt 40
check "   ...and ends with exit code 0 when it is over" wait_game 30
check "   ...in the state it was recorded to end in, which it says" \
    grep -q "failsafe: $work/demo.txt: the replay ends in the recorded state" "$work/game.out"

# A virtual pad alone plays, with no key or mouse event: the game's test-only hook
# (FAILSAFE_TEST_PAD_COMMANDS) attaches it inside SDL and acts on the lines appended
# to the file, echoing each on stderr.
pad_commands="$work/pad-commands.txt"
: >"$pad_commands"
# pad LINE: appends the line and waits until the game has acted on it.
pad() {
    echo "$*" >>"$pad_commands"
    until_true 5 said "test pad: $*"
}
# said LINE: true once the game has written the line on stderr.
said() {
    grep -qxF "$1" "$work/game.out"
}
# A button held for a few frames, as a finger does.
press() {
    pad button "$1" 1
    sleep 0.2
    pad button "$1" 0
}
# True once the PDA has faded back to play and the view stands still.
view_still() {
    shot still_a && sleep 0.1 && shot still_b && lacks_colour still_b "$pda_border" && ! differ still_a still_b
}
FAILSAFE_TEST_PAD_COMMANDS="$pad_commands" start_game --window --record "$work/pad-demo.txt"
pad plug
check "a pad plugged in during play is opened" until_true 5 said "pad connected: Failsafe test pad"
# North to the atrium's door, which stops the player; west opens it; on through it
# to the far wall. Each walk goes on until the view stands still, however slowly a
# loaded machine runs the game.
pad axis lefty -1
until_true 5 shot_differs pad_walking started
until_true 20 view_still
pad axis lefty 0
cp "$work/still_b.png" "$work/pad_at_door.png"
press west
until_true 5 shot_differs pad_door_opening pad_at_door
until_true 10 view_still
pad button dpup 1
until_true 5 shot_differs pad_through still_b
until_true 20 view_still
pad button dpup 0
pad axis rightx 1
sleep 0.5
pad axis rightx 0
pad axis righttrigger 1
check "the right trigger fires and the shot shakes the pad" until_true 2 said "test pad: rumble"
pad axis righttrigger 0
press start
check "   ...Start brings the PDA" until_true 5 shot_with pad_pda has_colour "$pda_border"
check "   ...whose page slides fully open" until_true 5 pda_settled
press east
check "   ...and east takes it away again" until_true 5 shot_with pad_back lacks_colour "$pda_border"
pad unplug
check "   ...and the pad pulled out is closed" until_true 5 said "pad disconnected: Failsafe test pad"
until_true 5 view_still
xdotool key Escape
check "   ...while the game plays on, on the keyboard" until_true 5 shot_with pad_keyboard has_colour "$pda_border"
kill -TERM "$game_pid"
check "   ...until it is ended, with exit code 0" wait_game 2
pad_state=$(sed -n 's/^final //p' "$work/pad-demo.txt")
echo "   final: $pad_state"
pad_y=$(sed -n 's/.* y=\([^ ]*\) .*/\1/p' <<<"$pad_state")
pad_angle=$(sed -n 's/.* angle=\([^ ]*\) .*/\1/p' <<<"$pad_state")
check "   ...the pad walked north through the door at y 39 (y $pad_y)" \
    awk -v y="$pad_y" 'BEGIN { exit !(y != "" && y < 38.5) }'
check "   ...and turned to the right (angle $pad_angle from 1.5708)" \
    awk -v a="$pad_angle" 'BEGIN { exit !(a != "" && a < 1.4) }'
for line in "keys W" "keys SPACE" "keys ESCAPE" "button down"; do
    check "   ...the demo holds the pad's input as the game's '$line'" grep -q "^$line" "$work/pad-demo.txt"
done
check "   ...and its turn as mouse counts" grep -q "^mouse " "$work/pad-demo.txt"
pad_replayed=$(cd "$root" && "$replay_tool" "$work/pad-demo.txt" | tail -n 1)
check "   ...which failsafe-replay plays to the same final state" test -n "$pad_state" -a "$pad_state" = "$pad_replayed"

# The settings file's keys and mouse speed reach the game as its own keys and counts.
printf 'key_w = Q\nmouse_speed = 2\n' >"$work/custom.cfg"
start_game --window --config "$work/custom.cfg" --record "$work/custom.txt"
hold_until q shot_differs custom_walked started
xdotool mousemove_relative -- 25 0
until_true 5 shot_differs custom_turned custom_walked
xdotool key F12
wait_game 1
check "a key bound in the settings file is the game's W" grep -q "^keys W$" "$work/custom.txt"
check "   ...and mouse_speed 2 doubles the counts the game reads" sh -c \
    "grep '^mouse ' '$work/custom.txt' | awk '{ sum += \$2 } END { exit !(sum == 50) }'"

# Turning keys bound in the settings file turn the view as mouse counts do, at
# key_turn_speed counts a second, by the real time they are held.
printf 'key_turn_left = Left\nkey_turn_speed = 400\n' >"$work/turn.cfg"
start_game --window --config "$work/turn.cfg" --record "$work/turn.txt"
xdotool keydown Left
sleep 0.5
xdotool keyup Left
xdotool key F12
wait_game 1
turn_counts=$(awk '/^mouse / { sum += $2 } END { print sum + 0 }' "$work/turn.txt")
check "a turning key held half a second turns the view left ($turn_counts counts, about -200)" \
    awk -v c="$turn_counts" 'BEGIN { exit !(c < -120 && c > -320) }'
turn_replayed=$(cd "$root" && "$replay_tool" "$work/turn.txt" | tail -n 1)
check "   ...and the demo replays to the same final state" \
    test "$(sed -n 's/^final //p' "$work/turn.txt")" = "$turn_replayed"

window_there() {
    xdotool search --name '^Main$' >/dev/null 2>&1
}

# replayed_frames DEMO: the frame the runner's replay of DEMO ends on.
replayed_frames() {
    (cd "$root" && "$replay_tool" "$1" 2>/dev/null) | sed -n 's/^frame=\([0-9]*\) .*/\1/p' | tail -n 1
}

# demo_holds DEMO FRAMES: true once DEMO on disk replays to at least FRAMES frames.
demo_holds() {
    [ "$(replayed_frames "$1")" -ge "$2" ] 2>/dev/null
}

# Started without stdin and stderr, the next files opened would take descriptors 0
# and 2: the X connection, and the demo with the game's messages in it.
(cd "$root" && exec env --default-signal=INT "$game" --window --record "$work/closed.txt" <&- 2>&-) \
    >"$work/closed.out" &
game_pid=$!
check "with stdin and stderr closed the game shows its window" until_true 5 window_there
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 2
check "   ...and its demo holds the demo only" sh -c "head -n 1 '$work/closed.txt' | grep -q '^# Recorded with' &&
    ! grep -q 'playing without sound' '$work/closed.txt'"

# What --record must not write to: a FIFO (whose open would wait for a reader) and
# the settings file.
mkfifo "$work/fifo"
timeout 10 "$game" --window --record "$work/fifo" >"$work/fifo.out" 2>&1
fifo_exit=$?
check "--record to a FIFO is refused at once with exit code 2 (exit $fifo_exit)" test "$fifo_exit" = 2
check "   ...saying why" grep -q "$work/fifo: not a regular file" "$work/fifo.out"
cp "$work/custom.cfg" "$work/custom.kept"
timeout 10 "$game" --window --config "$work/custom.cfg" --record "$work/custom.cfg" >"$work/self.out" 2>&1
self_exit=$?
check "--record to the settings file is refused with exit code 2 (exit $self_exit)" test "$self_exit" = 2
check "   ...and the settings file stays as it was" cmp -s "$work/custom.cfg" "$work/custom.kept"

# A frame of an hour in a demo: the window still answers within a frame's time.
printf 'dt 3600\nframes 5\n' >"$work/hour.txt"
start_game --window --play "$work/hour.txt"
xdotool key alt+Return
check "--play in a frame of an hour still takes Alt+Enter" wait_for_size 1280x960 3
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1
start_game --window --play "$work/hour.txt"
kill -TERM "$game_pid"
check "   ...and so does SIGTERM" wait_game 1

# A game killed while recording leaves its demo in place, to within a second of the
# kill, and the runner replays it, saying that its end is missing.
start_game --window --record "$work/killed.txt"
check "a demo being recorded is on the disk, 90 frames of it, while the game plays" \
    hold_until w demo_holds "$work/killed.txt" 90
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
(cd "$root" && "$replay_tool" "$work/killed.txt") >"$work/killed.out" 2>&1
killed_frames=$(replayed_frames "$work/killed.txt")
check "   ...and after a kill still replays those frames (${killed_frames:-no} frames)" \
    test "${killed_frames:-0}" -ge 90
check "   ...and the runner says its end is missing" grep -q "ends without its final line" "$work/killed.out"

# A full disk: the demo is said incomplete and the game exits 1; a screenshot says
# why it could not be saved.
mkdir -p "$work/full"
if mount -t tmpfs -o size=16k tmpfs "$work/full" 2>/dev/null; then
    mkdir -p "$work/full/pictures/failsafe"
    dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null
    XDG_PICTURES_DIR="$work/full/pictures" start_game --window --record "$work/full/demo.txt"
    xdotool key Print
    until_true 5 grep -q "cannot write $work/full/pictures" "$work/game.out"
    xdotool key F12
    wait_game 2
    check "a demo on a full disk ends the game with exit code 1 (exit $exit_code)" test "$exit_code" = 1
    check "   ...saying the demo is incomplete and why" \
        grep -q "the demo $work/full/demo.txt is incomplete: No space left on device" "$work/game.out"
    check "   ...and a screenshot there says why it is not saved" \
        grep -q "cannot write $work/full/pictures/failsafe/.*: No space left on device" "$work/game.out"
    umount "$work/full"
else
    echo "skipped: a full disk (no tmpfs can be mounted here)"
fi

screenshot_count() {
    local found=("$XDG_PICTURES_DIR"/failsafe/failsafe-*.png)
    [ -e "${found[0]}" ] && [ "${#found[@]}" -ge "$1" ]
}
start_game --window
xdotool key Print
until_true 5 screenshot_count 1
xdotool key Print
until_true 5 screenshot_count 2
xdotool key F12
wait_game 1
screenshots=("$XDG_PICTURES_DIR"/failsafe/failsafe-*.png)
check "Print Screen writes the picture, a new file each time (${#screenshots[@]})" test "${#screenshots[@]}" = 2
first_screenshot=${screenshots[0]}
check "   ...as a 320x240 PNG" test "$(identify -format %m:%wx%h "$first_screenshot" 2>/dev/null)" = PNG:320x240
check "   ...of the 3-D view" test "$(convert "$first_screenshot" -format %k info:)" -gt 40
check "   ...and says where on stderr" grep -q "screenshot saved to $first_screenshot" "$work/game.out"
cp "$first_screenshot" "$work/screenshot.png" 2>/dev/null

# wait_for_files PATTERN COUNT SECONDS: true once COUNT files match the pattern.
wait_for_files() {
    for _ in $(seq $(($3 * 10))); do
        # shellcheck disable=SC2086
        [ "$(ls $1 2>/dev/null | wc -l)" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# The screenshot key as the settings file binds it; without XDG_PICTURES_DIR the
# pictures folder is the one the desktop's user-dirs.dirs names.
mkdir -p "$XDG_CONFIG_HOME" "$work/home"
# shellcheck disable=SC2016
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Bilder"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'key_screenshot = F11\n' >"$work/shotkey.cfg"
XDG_PICTURES_DIR= HOME="$work/home" start_game --window --config "$work/shotkey.cfg"
xdotool key Print
xdotool key F11
check "the screenshot key bound in the settings file saves a screenshot" \
    wait_for_files "$work/home/Bilder/failsafe/failsafe-*.png" 1 3
xdotool key F12
wait_game 1
check "   ...and Print Screen, no longer bound, none" \
    test "$(ls "$work"/home/Bilder/failsafe/failsafe-*.png | wc -l)" = 1
check "   ...in the pictures folder of user-dirs.dirs" grep -q "screenshot saved to $work/home/Bilder/failsafe/" \
    "$work/game.out"
rm -f "$XDG_CONFIG_HOME/user-dirs.dirs"

# mean_frame_time DEMO: the mean of the frame times a demo recorded.
mean_frame_time() {
    awk '/^dt / { dt = $2 } /^frames / { n += $2; t += $2 * dt } END { if (n > 0) printf "%.6f %d\n", t / n, n }' "$1"
}

# Without vsync max_fps caps the frames; the clock measures each one whole, so the
# demo still replays to the same state.
printf 'vsync = false\nmax_fps = 40\n' >"$work/capped.cfg"
start_game --window --config "$work/capped.cfg" --record "$work/capped.txt"
xdotool keydown w
sleep 1
xdotool keyup w
xdotool key F12
wait_game 1
read -r capped_mean capped_frames <<<"$(mean_frame_time "$work/capped.txt")"
echo "   max_fps 40: $capped_frames frames, $capped_mean s each"
check "max_fps 40 without vsync spaces the frames 1/40 s apart" \
    awk -v m="$capped_mean" 'BEGIN { exit !(m >= 0.022 && m < 0.035) }'
capped_state=$(sed -n 's/^final //p' "$work/capped.txt")
check "   ...and the capped demo replays to the same state" \
    test -n "$capped_state" -a "$capped_state" = "$(cd "$root" && "$replay_tool" "$work/capped.txt" | tail -n 1)"

# ./play.sh builds the game and the runner and hands the game its options.
if [ "$(realpath "$(dirname "$game")/..")" = "$(realpath "$root/build")" ]; then
    play_version=$("$root/play.sh" --version 2>"$work/play.out" | tail -n 1)
    check "./play.sh --version is the game's --version ($play_version)" test "$play_version" = "$("$game" --version)"
    check "   ...and ./play.sh has built failsafe-replay" test -x "$root/build/bin/failsafe-replay"
fi

# Whether every SIZExSIZE block of a picture is one colour: point-sampled down by
# the size and back up, it comes back unchanged.
in_blocks_of() {
    local down=$((100 / $2)) distance
    convert "$work/$1.png" -sample "$down%" -sample "$((100 * $2))%" "$work/$1-blocks.png"
    distance=$(compare -metric AE "$work/$1.png" "$work/$1-blocks.png" null: 2>&1 || true)
    [ "${distance%% *}" = "0" ]
}

not_in_blocks_of() {
    ! in_blocks_of "$@"
}

# A sharper picture: drawn at 640x480 and shown doubled, full screen on 1280x960.
export XDG_PICTURES_DIR="$work/pictures-sharp"
start_game --fullscreen --render-scale 2
wait_for_size 1280x960 3
window_shot sharp
xdotool key Print
wait_for_files "$XDG_PICTURES_DIR/failsafe/failsafe-*.png" 1 3
xdotool key F12
wait_game 1
check "--render-scale 2 full screen on 1280x960 shows the view ($(colours sharp) colours)" test "$(colours sharp)" -gt 40
check "   ...as a 640x480 picture doubled: every 2x2 block one colour" in_blocks_of sharp 2
check "   ...drawn at 640x480, not 320x240 enlarged: not every 4x4 block is" not_in_blocks_of sharp 4
sharp_screenshots=("$XDG_PICTURES_DIR"/failsafe/failsafe-*.png)
check "   ...and Print Screen writes it as drawn, 640x480" \
    test "$(identify -format %m:%wx%h "${sharp_screenshots[0]}" 2>/dev/null)" = PNG:640x480
export XDG_PICTURES_DIR="$work/pictures"

start_game
close_window
check "closing the window ends the game with exit code 0" wait_game 2
echo "   exit: $exit_code"

for signal in TERM INT HUP; do
    start_game
    kill -"$signal" "$game_pid"
    check "SIG$signal ends the game with exit code 0" wait_game 2
    echo "   exit: $exit_code"
done

# Each change of mode may take the window system a tenth of a second: a flood of
# Alt+Enter taps must come to one change per frame, and F12 behind it still end the
# game at once.
start_game
xdotool key --delay 20 --repeat 300 alt+Return
# The last change may still be on its way through a busy window system: give it a few
# seconds (a change per tap would take half a minute).
check "300 Alt+Enter taps leave the game full screen" wait_for_size 1280x960 3
echo "   size: $(window_size)"
xdotool key F12
check "   ...and F12 after them ends it with exit code 0, not one change per tap later" wait_game 10
echo "   exit: $exit_code"

# Installed into a prefix and started from elsewhere, the game finds its data there.
build_dir=$(dirname "$(dirname "$game")")
if cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    check "the install holds the game, its data, a desktop entry and an icon" test -x "$work/prefix/bin/failsafe" \
        -a -f "$work/prefix/share/failsafe/data/map2.raw" -a -f "$work/prefix/share/applications/io.github.failsafe_game.failsafe.desktop" \
        -a -f "$work/prefix/share/icons/hicolor/64x64/apps/failsafe.png"
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && exec "$work/prefix/bin/failsafe") >"$work/installed.out" 2>&1 &
    game_pid=$!
    check "the installed game started from another folder shows the view" wait_for_view installed
    xdotool key F12
    check "   ...and F12 ends it with exit code 0" wait_game 1
else
    check "cmake --install into a temporary prefix" false
fi

box_shown() {
    xwininfo -root -tree | grep -q '"Error"'
}

# Starts the game where it finds no data and waits for its failure box.
start_failure_box() {
    mkdir -p "$work/empty"
    (cd "$work/empty" && exec env --default-signal=INT "$game") >"$work/nodata.out" 2>&1 &
    game_pid=$!
    until_true 10 box_shown
}

# True when none of the given processes runs any more (a zombie that nobody reaps
# runs nothing).
processes_gone() {
    local pid
    for pid in "$@"; do
        if ps -o stat= -p "$pid" | grep -qv Z; then
            return 1
        fi
    done
}

# wait_failed SECONDS: true once the game has ended with the status of a game that
# could not start.
wait_failed() {
    wait_game "$1"
    [ "$exit_code" = 1 ]
}

for signal in TERM INT HUP KILL; do
    check "without data the failure box shows" start_failure_box
    box_processes=$(pgrep -P "$game_pid")
    kill -"$signal" "$game_pid"
    if [ "$signal" = KILL ]; then
        wait_game 2 2>/dev/null
    else
        check "   ...and SIG$signal at it ends the game with exit code 1" wait_failed 2
        echo "   exit: $exit_code"
    fi
    check "   ...and leaves no box after SIG$signal" until_true 3 eval '! box_shown'
    # shellcheck disable=SC2086
    check "   ...and no process of the box" processes_gone $box_processes
done

# The height of the failure box's window, which SDL makes as tall as its lines.
box_height() {
    local box
    box=$(xwininfo -root -tree | awk '/"Error"/ { print $1; exit }')
    [ -n "$box" ] && xwininfo -id "$box" | awk '/Height:/ { print $2 }'
}

start_failure_box
searched_box=$(box_height)
# Without a window manager keys go to the window under the pointer; the message box
# sits in the top third of the screen.
xdotool mousemove 640 330
# The box takes keys once it is mapped and focused: Return again until it is gone.
return_closes_box() {
    xdotool key Return 2>/dev/null
    sleep 0.1
    ! kill -0 "$game_pid" 2>/dev/null
}
until_true 5 return_closes_box
check "without data the game names the missing file and exits 1" wait_failed 1
echo "   exit: $exit_code"
check "   ...its message names map2.raw" grep -q "map2.raw" "$work/nodata.out"
check "   ...names the folders it searched" \
    grep -q "^no data folder: none of data, $(dirname "$game")/data, .* holds map2.raw; name the data folder with --data DIR$" \
    "$work/nodata.out"
check "   ...and says Direct Draw failed, after the cause" sh -c "tail -n 1 '$work/nodata.out' | grep -qx 'Error: Direct Draw failed'"

# A named folder that lacks the level: the box has one line of cause, not two.
(cd "$work/empty" && exec "$game" --data "$work/empty") >"$work/named.out" 2>&1 &
game_pid=$!
until_true 10 box_shown
named_box=$(box_height)
xdotool mousemove 640 330
until_true 5 return_closes_box
check "with --data naming a folder without data it exits 1 too" wait_failed 1
check "   ...saying only what it could not open" test "$(grep -c . "$work/named.out")" = 2
check "the failure box shows the cause under its own line ($named_box px with one line of cause, $searched_box with two)" \
    test -n "$named_box" -a -n "$searched_box" -a "${searched_box:-0}" -gt "${named_box:-0}"

env -u DISPLAY -u WAYLAND_DISPLAY "$game" --window >"$work/nodisplay.out" 2>&1
nodisplay_exit=$?
check "without a display the game exits 1 ($nodisplay_exit)" test "$nodisplay_exit" = 1
check "   ...and says why" grep -q "^cannot start the video: " "$work/nodisplay.out"

# A widescreen: 1920x1080, full screen, with the aspect that follows the screen.
stop_x_server
if start_x_server 1920x1080; then
    printf 'fullscreen = true\naspect = auto\n' >"$work/wide.cfg"
    start_game --config "$work/wide.cfg"
    wait_for_size 1920x1080 3
    window_shot wide
    xdotool key F12
    wait_game 1
    # The first and last columns of the screen, each a one-pixel strip.
    edge_colours() {
        convert "$work/wide.png" -gravity "$1" -crop 1x100%+0+0 +repage -format %k info:
    }
    check "aspect = auto full screen on 1920x1080 shows the view ($(colours wide) colours)" test "$(colours wide)" -gt 40
    check "   ...with no bars at the sides: the first and last columns show it ($(edge_colours west), $(edge_colours east) colours)" \
        test "$(edge_colours west)" -gt 4 -a "$(edge_colours east)" -gt 4
else
    check "a 1920x1080 screen" false
fi

# A desktop a new player has: 1366x768, a window manager, a 40-pixel task bar.
stop_x_server
if ! start_x_server 1366x768 || ! start_window_manager || ! start_panel 40; then
    check "a 1366x768 desktop with openbox and a panel" false
    finish_checks e2e end-to-end
fi
read -r area_x area_y area_width area_height <<<"$(work_area)"
echo "   work area: $area_width x $area_height at $area_x,$area_y"

# The window's outer rectangle, frame and all: "LEFT TOP RIGHT BOTTOM" (right and
# bottom exclusive), once the window manager has framed it.
frame_rectangle() {
    local window extents
    window=$(xdotool search --name '^Main$' | head -n 1)
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    xwininfo -id "$window" | awk -v e="$extents" '
        BEGIN { split(e, f, ",") }
        /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print x - f[1], y - f[3], x + w + f[2], y + h + f[4] }'
}

# Whether the window, frame and all, lies in the work area, and a factor more would not.
fits_work_area_largest() {
    local left top right bottom size
    read -r left top right bottom <<<"$(frame_rectangle)" || return 1
    size=$(window_size)
    local width=${size%x*} height=${size#*x}
    [ $((width % 320)) = 0 ] && [ $((width / 320 * 240)) = "$height" ] || return 1
    [ "$left" -ge "$area_x" ] && [ "$top" -ge "$area_y" ] || return 1
    [ "$right" -le $((area_x + area_width)) ] && [ "$bottom" -le $((area_y + area_height)) ] || return 1
    local frame_width=$((right - left - width)) frame_height=$((bottom - top - height))
    local more=$((width / 320 + 1))
    [ $((more * 320 + frame_width)) -gt "$area_width" ] || [ $((more * 240 + frame_height)) -gt "$area_height" ]
}

# wait_for_fit SECONDS: the window manager frames and places the window at its own pace.
wait_for_fit() {
    until_true "$1" fits_work_area_largest
}

rm -rf "$XDG_CONFIG_HOME"
start_game --window
check "the default window is the largest whole scale whose frame fits above the panel" wait_for_fit 3
echo "   size: $(window_size)"
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1

start_game --window --scale 5
check "--scale 5 is capped to the largest that fits" wait_for_fit 3
echo "   size: $(window_size)"
xdotool key alt+Return
wait_for_size 1366x768 3
xdotool key alt+Return
check "   ...and so it is again after Alt+Enter twice" wait_for_fit 3
check "   ...said once on stderr" test "$(grep -c '^scale 5 does not fit the desktop' "$work/game.out")" = 1
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1

rm -rf "$XDG_CONFIG_HOME"
start_game --scale 2
check "--scale 2 without --fullscreen starts in a 640x480 window" wait_for_size 640x480 3
xdotool key F12
wait_game 1
start_game --scale 2 --fullscreen
check "   ...and with --fullscreen in full screen" wait_for_size 1366x768 3
xdotool key F12
check "   ...and F12 ends it with exit code 0" wait_game 1

finish_checks e2e end-to-end
