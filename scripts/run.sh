#!/usr/bin/env bash
# Installs everything, builds, and starts the program. The program folder is
# build/bin: the database is created there under works/ on first start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target sltrades sltrades-admin report0_copy
exec ./build/bin/sltrades "$@"
