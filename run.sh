#!/usr/bin/env bash
# Builds norik in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
# The CJK font draws the window, the DejaVu faces the guide's scripts; Qt's
# Chinese texts make its standard dialogs speak the window's language.
tools/install-deps.sh fonts-wqy-microhei fonts-dejavu-core qttranslations5-l10n
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORIK_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/src/norik "$@"
