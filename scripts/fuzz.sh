#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from its seed corpus for a while
# (FUZZ_SECONDS, 60 by default). New inputs go to the build folder, never into the seed corpus;
# a crash, leak or time-out leaves its input in the build folder and makes the script fail.
# A fuzzer's folder may hold a libFuzzer dictionary (*.dict), which the run is given. FUZZ_JOBS sets the
# build's parallel jobs (all processors by default).
# Paths are absolute: a fuzzer may change its working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=$(realpath -m "${ORVANE_FUZZ_BUILD_DIR:-build-fuzz}")
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_FUZZ=ON \
    -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null

fuzzers=()
for src in fuzz/*/fuzz_*.cpp; do
    fuzzers+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j"${FUZZ_JOBS:-$(nproc)}" --target "${fuzzers[@]}"

status=0
for name in "${fuzzers[@]}"; do
    folder=$PWD/fuzz/${name#fuzz_}
    work=$build/fuzz-runs/$name
    mkdir -p "$work/corpus" "$work/artifacts"
    dict=()
    for d in "$folder"/*.dict; do
        [ -e "$d" ] && dict=(-dict="$d")
    done
    echo "== $name: ${seconds} s from $folder/corpus"
    if ! "$build/fuzz/$name" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$folder/corpus" \
        2>"$work/log.txt"; then
        status=1
        echo "$name FAILED; input and log in $work"
    fi
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb|Done )" "$work/log.txt" || true
done
exit $status
