#!/usr/bin/env bash
# The soak: every mode played with random input (taps and drags over the board and the buttons on
# show, swipes, focus loss, the background, settings, restarts and new launches) in the
# AddressSanitizer + UBSan build with LeakSanitizer on, the modes side by side, for the given
# minutes of game time each (the driver runs at a fixed step, faster than real time), and five
# times as long again without drawing. Fails on a sanitizer report, a hung frame (a minute of wall
# time, or over five seconds and fifty times the run's median frame; slow frames are only
# reported, since wall time depends on the machine's load), or a stuck game; the output names the
# start value and the step, and the same command plays the same steps again.
# Usage: tools/soak.sh [whole minutes per mode, default 10] [start value, default the time now]
# QV_SOAK_BUILD names the build folder (default build/asan, the "asan" preset);
# QV_SOAK_ARGS adds driver options (tools/soak/Soak.cpp), e.g. "--stuck-seconds 60".
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
start=${2:-$(date +%s)}
build=${QV_SOAK_BUILD:-build/asan}
tools/install-deps.sh
if [[ ! -f $build/CMakeCache.txt ]]; then cmake --preset asan -B "$build"; fi
cmake --build "$build" -j "$(nproc)" --target quorvel-soak
logs=$build/soak
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/soak/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
echo "soak: every mode for $minutes min of game time, start value $start (logs in $logs)"
# Each mode twice: drawn every frame for the minutes given, and five times as long without drawing
# (the game alone runs many times faster), from the next start value.
runs=()
cmds=()
pids=()
for m in classic relax tetris match3; do
  for kind in drawn undrawn; do
    args=(--mode "$m" --minutes "$minutes" --start "$start" --quiet)
    if [[ $kind == undrawn ]]; then args=(--mode "$m" --minutes "$((minutes * 5))" --start "$((start + 1))" --quiet --no-render); fi
    # shellcheck disable=SC2086
    "$build/tools/quorvel-soak" "${args[@]}" ${QV_SOAK_ARGS:-} >"$logs/$m-$kind.log" 2>&1 &
    runs+=("$m-$kind")
    cmds+=("$build/tools/quorvel-soak ${args[*]} ${QV_SOAK_ARGS:-}")
    pids+=($!)
  done
done
failed=0
for i in "${!runs[@]}"; do
  log=$logs/${runs[$i]}.log
  ok=0
  if wait "${pids[$i]}"; then ok=1; fi
  # The leak checker's own tracer sometimes crashes while it stops the threads at exit (a fault of
  # the sanitizer runtime, not of the game): a run whose only failure is that crash plays again,
  # at most twice, and the last run decides. A leak or any other report fails at once.
  for again in 1 2; do
    if [[ $ok == 1 ]] || ! grep -q "^Tracer caught signal" "$log" || ! grep -q "^soak: .* passed: " "$log" ||
      grep -q -e "ERROR: AddressSanitizer" -e "ERROR: LeakSanitizer" -e "runtime error" -e "soak: FAILED" "$log"; then
      break
    fi
    echo "soak: ${runs[$i]}: the leak checker's tracer crashed at exit; playing it again ($again of 2)"
    mv "$log" "$log.tracer$again"
    # shellcheck disable=SC2086
    if ${cmds[$i]} >"$log" 2>&1; then ok=1; fi
  done
  if [[ $ok == 1 ]]; then
    # The run's own verdict (the leak checker's summary of suppressions may follow it).
    grep "^soak: .* passed: " "$log" | tail -n 1
  else
    failed=1
    echo "soak: ${runs[$i]} FAILED ($log):"
    head -n 1 "$log"
    tail -n 80 "$log"
    echo "soak: replay with: ${cmds[$i]}"
  fi
done
exit "$failed"
