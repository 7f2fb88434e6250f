#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays one short headless script with the installed
# copy on the phone, tall-phone, pad and landscape profiles, away from the sources and the build:
# it must find everything it needs in the install and show and say exactly what the build's own
# binary does with the same script.
# Usage: tools/install-check.sh [build folder, default build/default (already built)] [folder to
# keep the installed copy's pictures in]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
keep=${2:-}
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

# One run of a binary on a device from an unrelated folder, with the same data folder each time,
# so that the consoles of two runs compare.
play() {  # binary, device, out folder
  rm -rf "$work/data"
  mkdir -p "$3"
  (cd "$work" && env -u QUORVEL_ASSETS "$1" --headless --script "$script" --device "$2" --data "$work/data" \
    --out "$3" >"$3/output.txt" 2>&1) || { echo "install-check: $1 on \"$2\" failed:" >&2; cat "$3/output.txt" >&2; exit 1; }
  find "$work/data" -name console.log -exec cp {} "$3/console.log" \;
}
for device in phone tall-phone pad "phone landscape"; do
  name=${device// /-}
  play "$PWD/$build/quorvel" "$device" "$work/build-$name"
  play "$work/prefix/bin/quorvel" "$device" "$work/installed-$name"
  for f in home.png game.png console.log; do
    if ! cmp -s "$work/build-$name/$f" "$work/installed-$name/$f"; then
      echo "install-check: on \"$device\" the installed game's $f differs from the build's" >&2
      diff "$work/build-$name/console.log" "$work/installed-$name/console.log" >&2 || true
      exit 1
    fi
  done
  if [[ -n $keep ]]; then
    mkdir -p "$keep"
    for f in home.png game.png; do cp "$work/installed-$name/$f" "$keep/$name-$f"; done
  fi
done
echo "install-check: the installed copy runs from its prefix like the build on every profile"
