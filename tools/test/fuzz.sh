#!/bin/bash
# Runs the pipeline fuzz target for a fixed time on a 1 MB stack, seeded
# from the source fixtures and examples. The corpus it grows stays in the
# build directory; a crash is written there and fails the run.
# Arguments: the fuzz build directory and the seconds to run.
set -eu
BUILD="$1"
SECONDS_TO_RUN="$2"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
seeds="$BUILD/fuzz-seeds"
corpus="$BUILD/fuzz-corpus"
crashes="$BUILD/fuzz-crashes"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$crashes"
# Seeds: every source file of the fixtures and examples, named by path.
(cd "$SRC" && find tests/fixtures examples -type f -name '*.m' | sort) | while read -r f; do
    cp "$SRC/$f" "$seeds/$(echo "$f" | tr '/' '_')"
done
ulimit -s 1024
# Entropic scheduling costs most of each run with this many features; plain
# scheduling runs about three times as many inputs.
set +e
"$BUILD/bin/fuzz_pipeline" -max_total_time="$SECONDS_TO_RUN" -timeout=30 -max_len=8192 -entropic=0 \
    -dict="$SRC/tests/fuzz/velmor.dict" -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$seeds"
status=$?
set -e
if [ "$status" != 0 ]; then
    echo "fuzz: the target failed; the input is in $crashes/" >&2
    exit 1
fi
