#!/usr/bin/env bash
# Builds the optimised preset ("default") and runs the session benchmark: one table of frame times
# (update alone and whole frame, p50 and p99) and draw calls per screen of a scripted headless
# session, start-up to the first home frame against a bare SDL2 + GL window, and the session's peak
# memory, each beside its target.
# Usage: tools/bench.sh [session_bench options: --startup-runs N --play-seconds S --shots DIR]
# QV_BENCH_BUILD names another build folder (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=${QV_BENCH_BUILD:-build/default}
cmake --preset default -B "$build"
cmake --build "$build" -j "$(nproc)" --target session_bench
"$build/bench/session_bench" "$@"
