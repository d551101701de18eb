#!/usr/bin/env bash
# Hears the real program speak under a private Xvfb server: the sound goes to SDL's disk audio
# driver, the music is off, so every non-zero sample is speech. Started with /SPEAK, the main
# menu says its entry when it comes up and a focus move there must be heard; started with /KEYS
# (speech off) the same move must stay silent until V switches speech on; started with no switch
# it is silent until F1. Started with no switch on a session whose accessibility bus says a
# screen reader runs, it speaks; when the bus says none runs, it stays silent.
# Prints how long the first phrase took from the key press to its first sound, measured on the
# output stream.
# Usage: speech_play.sh DIST_DIR
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"

dist=${1:?usage: speech_play.sh DIST_DIR}
for needed in Xvfb xdotool import convert cmp; do
    command -v "$needed" > /dev/null || { echo "missing tool: $needed"; exit 1; }
done
for file in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$file" ] || { echo "SKIPPED: missing in the game folder: $dist/$file"; exit 77; }
done
voice_data=""
for phontab in /usr/lib/*/espeak-ng-data/phontab /usr/share/espeak-ng-data/phontab; do
    [ -e "$phontab" ] && voice_data=$phontab
done
if [ -z "$voice_data" ]; then
    echo "SKIPPED: no espeak-ng voice data"
    exit 77
fi

work=$(mktemp -d /tmp/quillora-speech-XXXXXX)
bus_pid=""
launcher_pid=""
end_buses() {
    [ -n "$launcher_pid" ] && kill "$launcher_pid" 2> /dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2> /dev/null
    x_cleanup
}
trap end_buses EXIT
fail() {
    echo "FAILED: $*"
    [ -s "$work/game.log" ] && tail -n 20 "$work/game.log"
    exit 1
}

game="$work/game"
mkdir -p "$game" "$work/home"
cp -r "$dist/Quillora" "$dist/QuilloraData.pack" "$dist/QuilloraCursor.pack" \
    "$dist/QuilloraLanguages.pack" "$game/"
x_start 1920x1080x24 || fail "Xvfb did not start"
export XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=disk

# 44100 frames a second of two 16-bit channels.
bytes_per_second=176400
size_of() { stat -c %s "$1" 2> /dev/null || echo 0; }
# The offset of the first non-zero byte of FILE at or after OFFSET, or nothing.
first_sound_after() {
    { tail -c +"$(($2 + 1))" "$1" | cmp - /dev/zero 2> /dev/null || true; } |
        sed -n 's/.*differ: \(byte\|char\) \([0-9]*\).*/\2/p' | awk -v base="$2" '{print base + $1 - 1}'
}
# Waits until the last quarter second of FILE's output is silent (at most 10 s).
wait_quiet() {
    local size
    for _ in $(seq 50); do
        size=$(size_of "$1")
        [ "$size" -gt $((bytes_per_second / 4)) ] &&
            [ -z "$(first_sound_after "$1" $((size - bytes_per_second / 4)))" ] && return 0
        sleep 0.2
    done
    fail "the output never fell silent"
}
# How often the game has opened the sound output: the audio device is closed while nothing
# sounds, and the disk driver starts its file anew at every opening.
openings() { grep -c "Writing to file" "$work/game.log" || true; }
# The offset from which sound made after a mark (an opening count and a size) is found: the
# mark's size, or the start when the output was opened anew since.
since_mark() {
    if [ "$(openings)" -gt "$1" ]; then echo 0; else echo "$2"; fi
}
keys() {
    bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2> /dev/null ||
        true
    bounded 10 "keys $*" xdotool key --delay 40 "$@"
}

# heard_after FILE MARK-OPENINGS MARK-SIZE: waits up to 15 s (a sanitized build speaks late)
# for sound made after the mark and prints the mark's offset and the sound's; fails otherwise.
heard_after() {
    local from at
    for _ in $(seq 75); do
        from=$(since_mark "$2" "$3")
        at=$(first_sound_after "$1" "$from")
        [ -n "$at" ] && { echo "$from $at"; return 0; }
        sleep 0.2
    done
    return 1
}

# run_game NAME [SWITCH]: starts the game with SWITCH (none when empty), its sound into $work/NAME.raw, and leaves
# it in the main menu.
run_game() {
    printf '\xef\xbb\xbf\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
        > "$game/Quillora.prefs"
    export SDL_DISKAUDIOFILE="$work/$1.raw"
    (cd "$game" && exec ./Quillora ${2:+"$2"}) > "$work/game.log" 2>&1 &
    game_pid=$!
    window=""
    x_await "the game window" x_find_game
    keys space
    sleep 0.3
    keys space
    x_await "the main menu" x_dialog_at 960 800
}

end_game() {
    kill "$game_pid" 2> /dev/null || true
    wait "$game_pid" 2> /dev/null || true
    game_pid=""
}

echo "-- with /SPEAK a focus move is heard"
run_game speak /SPEAK
# The menu says its focused entry when it comes up.
heard_after "$work/speak.raw" 0 0 > /dev/null || fail "the menu said nothing when it came up"
wait_quiet "$work/speak.raw"
opened=$(openings)
before=$(size_of "$work/speak.raw")
keys Down
read -r before heard < <(heard_after "$work/speak.raw" "$opened" "$before") ||
    fail "no speech after the focus moved"
latency_ms=$(((heard - before) * 1000 / bytes_per_second))
echo "first sound ${latency_ms} ms of output after the key press (one device buffer is 46 ms)"
end_game

echo "-- with /KEYS the game is silent until V"
run_game keys /KEYS
keys Down Down
sleep 2
[ -z "$(first_sound_after "$work/keys.raw" 0)" ] || fail "speech with speech off"
opened=$(openings)
before=$(size_of "$work/keys.raw")
keys v
heard_after "$work/keys.raw" "$opened" "$before" > /dev/null || fail "V did not switch speech on"
end_game

echo "-- F1 in a game started without a switch turns the access mode and speech on"
run_game plain
keys Down Return
sleep 2
[ -z "$(first_sound_after "$work/plain.raw" 0)" ] || fail "speech before F1"
opened=$(openings)
before=$(size_of "$work/plain.raw")
keys F1
heard_after "$work/plain.raw" "$opened" "$before" > /dev/null || fail "F1 said nothing"
end_game
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ] || ! command -v dbus-daemon gdbus > /dev/null; then
    echo "SKIPPED: no accessibility bus launcher, dbus-daemon or gdbus for the screen reader case"
    echo "PASSED: speech heard after a focus move, silence with speech off, V and F1 switch it on"
    exit 0
fi
echo "-- a running screen reader turns speech on"
# A private session bus and accessibility bus; the launcher keeps the property in an
# in-memory settings store, so nothing of the user's is touched.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" > /dev/null 2>&1 &
bus_pid=$!
# wait_for WHAT CHECK...: runs CHECK every 0.1 s for at most 10 s until it succeeds.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    fail "timed out waiting for: $what"
}
bus_up() { [ -S "$work/bus" ]; }
wait_for "the session bus" bus_up
HOME="$work/home" GSETTINGS_BACKEND=memory XDG_CONFIG_HOME="$work/home/config" \
    "$launcher" > /dev/null 2>&1 &
launcher_pid=$!
a11y_owned() {
    gdbus call --session --timeout 5 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus 2> /dev/null | grep -q true
}
wait_for "the accessibility bus" a11y_owned
screen_reader() { # true|false
    gdbus call --session --timeout 5 --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<$1>" \
        > /dev/null || fail "the screen reader property could not be set"
}
screen_reader false
run_game no_reader
keys Down
sleep 2
[ -z "$(first_sound_after "$work/no_reader.raw" 0)" ] || fail "speech without a screen reader"
end_game
screen_reader true
run_game reader
heard_after "$work/reader.raw" 0 0 > /dev/null || fail "the menu said nothing with a screen reader"
end_game
echo "PASSED: speech heard after a focus move, silence with speech off, V and F1 switch it on, a screen reader turns speech on"
