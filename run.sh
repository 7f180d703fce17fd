#!/usr/bin/env bash
# Builds norik in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh fonts-wqy-microhei
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORIK_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/src/norik "$@"
