#!/usr/bin/env bash
# install.sh --deck into a temporary home: a good deck replaces the stock data pack in the
# installation, as does a deck of one picture made with --allow-alike (check's warning shown); a
# damaged deck or a missing file stops the installation before anything is made.
# Usage: install_deck_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=${1:?usage: install_deck_test.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: install_deck_test.sh SOURCE_DIR BUILD_DIR}
for needed in dist/Quillora dist/QuilloraData.pack dist/uninstaller tools/packwright-stamp \
    tools/quillora-deck; do
    [ -e "$build/$needed" ] || { echo "SKIPPED: $build/$needed has not been built"; exit 77; }
done
command -v convert > /dev/null || { echo "missing tool: convert"; exit 1; }

work=$(mktemp -d /tmp/quillora-install-deck-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

mkdir -p "$work/pictures" "$work/home"
for i in $(seq 1 24); do
    convert -size 96x64 xc:"hsl($((i * 15)),80%,50%)" "$work/pictures/p$i.png"
done
timeout 120 "$build/tools/quillora-deck" make "$work/pictures" "$work/deck.pack" \
    --base "$build/dist/QuilloraData.pack" > /dev/null 2>&1 || fail "the deck could not be made"
head -c 100000 "$work/deck.pack" > "$work/damaged.pack"

install() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" \
        timeout 120 bash "$source_dir/install.sh" --no-build --build-dir "$build" "$@"
}

echo "== a deck in place of the stock pack"
install --prefix "$work/home/Quillora" --deck "$work/deck.pack" > "$work/out" 2>&1 ||
    { cat "$work/out"; fail "install.sh --deck failed"; }
cmp -s "$work/deck.pack" "$work/home/Quillora/QuilloraData.pack" ||
    fail "the installed data pack is not the deck"
[ ! -e "$work/home/Quillora/QuilloraData.pack.part" ] || fail "a partial copy was left behind"
[ -x "$work/home/Quillora/Quillora" ] || fail "the game was not installed"

echo "== a deck of one picture, made so on purpose, installs with check's warning"
mkdir -p "$work/same"
for i in $(seq 1 24); do cp "$work/pictures/p1.png" "$work/same/p$i.png"; done
timeout 120 "$build/tools/quillora-deck" make "$work/same" "$work/same.pack" --allow-alike \
    --base "$build/dist/QuilloraData.pack" > /dev/null 2>&1 || fail "the deck of copies was not made"
install --prefix "$work/home/Same" --deck "$work/same.pack" > "$work/out" 2>&1 ||
    { cat "$work/out"; fail "install.sh refused a deck the game starts with"; }
grep -q "but it cannot be won by memory" "$work/out" || { cat "$work/out"; fail "no warning"; }
cmp -s "$work/same.pack" "$work/home/Same/QuilloraData.pack" || fail "the deck of copies was not installed"

echo "== a damaged deck and a missing one install nothing"
for deck in "$work/damaged.pack" "$work/none.pack"; do
    status=0
    install --prefix "$work/home/Other" --deck "$deck" > "$work/out" 2>&1 || status=$?
    [ "$status" != 0 ] || fail "install.sh accepted $deck"
    grep -q "install.sh: .*$(basename "$deck")" "$work/out" || { cat "$work/out"; fail "no message"; }
    [ ! -e "$work/home/Other" ] || fail "install.sh made the folder for $deck"
done
grep -q "damaged.pack: the file is cut short (100,000 of [0-9,]* bytes)$" <(install --prefix "$work/home/Other" \
    --deck "$work/damaged.pack" 2>&1 || true) || fail "the deck's problems were not shown"
echo "install --deck: OK"
