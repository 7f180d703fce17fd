#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing norik need.
# Only missing packages are installed, so running it again costs nothing.
set -euo pipefail
# --no-qt leaves out Qt (for a build of the engine alone, NORIK_WITH_QT=OFF).
qt=(qtbase5-dev)
if [ "${1:-}" = "--no-qt" ]; then qt=(); shift; fi
packages=(build-essential cmake ninja-build pkg-config "${qt[@]}" "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
