#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target quorvel
exec build/default/quorvel "$@"
