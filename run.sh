#!/usr/bin/env bash
# Sets up what is missing, builds Quillora in Release with its content, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
game=build/dist/Quillora
for f in "$game" build/dist/QuilloraData.pack build/dist/QuilloraCursor.pack build/dist/QuilloraLanguages.pack; do
  if [ ! -e "$f" ]; then
    echo "run.sh: $f was not built; the game cannot start yet." >&2
    exit 1
  fi
done
cd build/dist
exec ./Quillora "$@"
