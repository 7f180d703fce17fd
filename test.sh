#!/usr/bin/env bash
# Builds norik with its tests and runs every test; exits non-zero on any failure.
# Extra arguments go to cmake's configure step (for example -DNORIK_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")"
# The user interface's tests need Xvfb, xdotool, xclip (to read what the
# program copies), openbox and xprop (x11-utils: a window manager's focus,
# dialogs and window buttons, and what it allows a window), prlimit
# (util-linux: a full disk for the running program; its mcookie makes the
# cookie of the tests' X server),
# a CJK font, Qt's Chinese
# texts and Xlib (the screen helper loads libX11 itself) besides Qt; the guide
# is typeset with the CJK and the DejaVu fonts and read back by poppler's
# pdftotext and pdftohtml. The number tests check complex
# functions against mpmath and build a comma-decimal locale from the locale
# sources; Python runs as Debian's /usr/bin/python3, so its modules come as
# python3-* packages.
qt=()
ui=(xvfb xauth xdotool xclip openbox x11-utils util-linux fonts-wqy-microhei fonts-dejavu-core qttranslations5-l10n libx11-6 poppler-utils)
for a in "$@"; do
  if [[ "$a" =~ ^-DNORIK_WITH_QT(:BOOL)?=(OFF|0|NO|FALSE)$ ]]; then qt=(--no-qt); ui=(); fi
done
tools/install-deps.sh "${qt[@]}" libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev libmpfr-dev python3 python3-mpmath locales bc "${ui[@]}"
builddir=${NORIK_BUILD_DIR:-build/test}
# A Release build, its flags set to -O2 with assertions off: optimised as the
# program is, without debug information (it makes a clean build a fifth
# slower, and CI builds from a clean clone on two cores). Arguments given to
# this script come last and win.
cmake -S . -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DNORIK_BUILD_TESTS=ON "$@"
cmake --build "$builddir"
export QT_QPA_PLATFORM=offscreen
cd "$builddir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
