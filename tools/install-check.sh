#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays one short headless script with the installed
# copy, away from the sources and the build: it must find everything it needs in the install and
# show and say exactly what the build's own binary does with the same script.
# Usage: tools/install-check.sh [build folder, default build/default (already built)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
script=$PWD/tests/data/install/first-game.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake --install "$build" --prefix "$work/prefix" --strip >"$work/install.txt" 2>&1; then
  echo "install-check: cmake --install failed:" >&2
  cat "$work/install.txt" >&2
  exit 1
fi
for f in bin/quorvel share/applications/quorvel.desktop share/icons/hicolor/scalable/apps/quorvel.svg \
         share/quorvel/Info.json; do
  [[ -e $work/prefix/$f ]] || { echo "install-check: the install has no $f" >&2; exit 1; }
done

# One run each from an unrelated folder, with the same data folder, so their consoles compare.
play() {  # binary, out folder
  rm -rf "$work/data"
  mkdir -p "$2"
  (cd "$work" && env -u QUORVEL_ASSETS "$1" --headless --script "$script" --data "$work/data" --out "$2" \
    >"$2/output.txt" 2>&1) || { echo "install-check: $1 failed:" >&2; cat "$2/output.txt" >&2; exit 1; }
  find "$work/data" -name console.log -exec cp {} "$2/console.log" \;
}
play "$PWD/$build/quorvel" "$work/build"
play "$work/prefix/bin/quorvel" "$work/installed"
for f in home.png game.png console.log; do
  if ! cmp -s "$work/build/$f" "$work/installed/$f"; then
    echo "install-check: the installed game's $f differs from the build's" >&2
    diff "$work/build/console.log" "$work/installed/console.log" >&2 || true
    exit 1
  fi
done
echo "install-check: the installed copy runs from $work/prefix like the build"
