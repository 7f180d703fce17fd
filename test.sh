#!/usr/bin/env bash
# Builds norik with its tests and runs every test; exits non-zero on any failure.
# Extra arguments go to cmake's configure step (for example -DNORIK_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")"
# The user interface's tests need Xvfb, xdotool, xclip (to read what the
# program copies) and a CJK font besides Qt.
qt=()
ui=(xvfb xauth xdotool xclip fonts-wqy-microhei)
for a in "$@"; do
  if [[ "$a" =~ ^-DNORIK_WITH_QT(:BOOL)?=(OFF|0|NO|FALSE)$ ]]; then qt=(--no-qt); ui=(); fi
done
tools/install-deps.sh "${qt[@]}" libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev libmpfr-dev python3 bc "${ui[@]}"
builddir=${NORIK_BUILD_DIR:-build/test}
# Optimised with assertions off, as the program is built, but without debug
# information: it makes a clean build a fifth slower, and CI builds from a
# clean clone on two cores. Arguments given to this script come last and win.
cmake -S . -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DNORIK_BUILD_TESTS=ON "$@"
cmake --build "$builddir"
export QT_QPA_PLATFORM=offscreen
cd "$builddir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
