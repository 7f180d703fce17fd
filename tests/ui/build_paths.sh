#!/usr/bin/env bash
# No folder of the machine that built the program is inside it: the source
# paths of its error reports read relative to the source tree
# ("src/script/XScriptExpr.cpp"), and neither the programs nor the guide's
# text (whose pictures the guide's typesetter draws from its own window)
# hold the source folder's absolute path.
#
#   build_paths.sh <source folder> <help.pdf> <program>...
#
# Skips (exit 77) only where pdftotext is missing.
set -euo pipefail
source_dir=$1
pdf=$2
shift 2
fail() {
  echo "FAIL: $*"
  exit 1
}
command -v pdftotext >/dev/null 2>&1 || { echo "SKIP: pdftotext is not installed"; exit 77; }

# The folder as written and as the system resolves it.
folders=("$source_dir" "$(cd "$source_dir" && pwd -P)")
for program in "$@"; do
  [ -s "$program" ] || fail "$program is missing"
  for folder in "${folders[@]}"; do
    count=$(grep -a -c -F -- "$folder" "$program" || true)
    [ "$count" = 0 ] || fail "$program holds the source folder $folder ($count lines)"
  done
  # Each path of the expression compiler's source, with what leads up to it.
  paths=$(grep -a -o -E '[[:alnum:]_./-]*src/script/XScriptExpr\.cpp' "$program" | sort -u)
  [ "$paths" = "src/script/XScriptExpr.cpp" ] || fail "$program names the expression compiler's source as: $paths"
done
echo "PASS: the programs hold no source folder; their source paths read src/script/XScriptExpr.cpp"

text=$(pdftotext -q "$pdf" - 2>/dev/null) || fail "pdftotext cannot read $pdf"
[ "${#text}" -gt 10000 ] || fail "$pdf holds almost no text"
for folder in "${folders[@]}"; do
  if grep -a -q -F -- "$folder" "$pdf" || grep -q -F -- "$folder" <<<"$text"; then
    fail "the guide holds the source folder $folder"
  fi
done
echo "PASS: the guide holds no source folder"
