# Pieces the end-to-end runs of the real game share; sourced beside x_session.sh. The runs keep
# the case they are in under $root (its standard error in $root/err).

# fail MESSAGE: ends the run as failed, with the standard error of the current case.
fail() {
    echo "FAIL: $*" >&2
    [ -n "${root:-}" ] && { echo "--- stderr:" >&2; cat "$root/err" >&2 || true; }
    exit 1
}

# require_built_game DIST: a build without the generated content has no game to run, so the run
# is skipped (status 77), not failed.
require_built_game() {
    local f
    for f in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
        [ -e "$1/$f" ] || { echo "SKIPPED: $1/$f has not been built"; exit 77; }
    done
}

# run_game [ENV=VALUE...] -- PARAMETERS...: starts the game of the current case in the
# background from its home folder, with its own HOME and XDG_DATA_HOME.
run_game() {
    local -a vars=()
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    (cd "$root/home" && exec env HOME="$root/home" XDG_DATA_HOME="$root/data" "${vars[@]}" \
        "$root/game/Quillora" "$@" >"$root/out" 2>"$root/err") &
    game_pid=$!
}

# prefs_bytes LANGUAGE MUSIC GAMESCREEN SCREENMODE: the bytes of a preferences file.
prefs_bytes() {
    printf '\xEF\xBB\xBF\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = %s\r\nMusic = %s\r\nGameScreen = %s\r\nScreenMode = %s\r\n' "$@"
}

# board_steady: true when the first card's place shows the same colour twice 0.3 s apart.
board_steady() {
    x_shot board
    sleep 0.3
    x_shot board_again
    [ "$(x_pixel board 540 240)" = "$(x_pixel board_again 540 240)" ]
}

# card_turned: true when the first card's place differs from the steady board's.
card_turned() {
    x_shot turned
    [ "$(x_pixel turned 540 240)" != "$(x_pixel board 540 240)" ]
}
