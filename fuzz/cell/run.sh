#!/bin/sh
# Runs each cell harness for a given time (seconds, default 600) from a seed
# corpus written by the engine's own writers; findings land in the build
# folder as crash-*, timeout-*, oom-* files.
#   fuzz/cell/run.sh BUILD_DIR [SECONDS]
set -e
build=${1:?usage: run.sh BUILD_DIR [SECONDS]}
seconds=${2:-600}
"$build/write_seeds" "$build/seeds"
for h in table_form clip_form clip_text; do
    mkdir -p "$build/corpus/$h"
    echo "== fuzz_$h for $seconds s"
    (cd "$build" && "./fuzz_$h" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 "corpus/$h" "seeds/$h")
done
