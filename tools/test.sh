#!/usr/bin/env bash
# Installs what is missing, builds with the given preset (default: "default") and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
tools/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
