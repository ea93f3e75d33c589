#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) into build/fuzz and
# runs each for a bounded time: FUZZ_SECONDS each, 20 unless set. Exits non-zero when a target
# finds a crash, a hang or a broken check; the input that did it is kept in
# build/fuzz/artifacts/<target>/ and the target's log is printed.
#
# Targets and their seed corpora (fuzz/corpus/<target>/, read only; what the run discovers goes
# to build/fuzz/corpus/<target>/):
#   scramble_line  - the reading of a typed scramble line
#   stats_answers  - the statistics program's two answers, and whole short runs on them
#   table_loader   - loading "phase2.table" from arbitrary file contents
#   batch_options  - vintaro's strict batch lines and its argument parser (where CLI11 is found)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/fuzz
seconds=${FUZZ_SECONDS:-20}
cxx=${FUZZ_CXX:-clang++}

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -I"$root" -DVINTARO_VERSION='"fuzz"'
       -fsanitize=address,undefined -fno-sanitize-recover=all)

mkdir -p "$out/obj"
echo "fuzz: building with $($cxx --version | head -n 1)"
objects=()
pids=()
for source in core/*.cpp core/platform/file_posix.cpp core/platform/file_posix_linux.cpp \
              cli/face.cpp vintaro/scramble_line.cpp vintaro_stats/stats_run.cpp; do
    object=$out/obj/${source//\//_}.o
    objects+=("$object")
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" &
    pids+=($!)
    if (( ${#pids[@]} >= 2 )); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

targets=(scramble_line stats_answers table_loader)
for target in "${targets[@]}"; do
    "$cxx" "${flags[@]}" -fsanitize=fuzzer "fuzz/${target}_fuzz.cpp" "${objects[@]}" \
        -o "$out/$target"
done

# vintaro's options, on CLI11 and nlohmann-json headers, where they are installed.
option_objects=()
if [ -f /usr/include/CLI/CLI.hpp ] && [ -f /usr/include/nlohmann/json.hpp ]; then
    option_flags=(-I"$root/include" -DVINTARO_WITH_OPTIONS=1 -DVINTARO_WITH_JSON=1)
    for source in api/vintaro.cpp cli/options.cpp cli/terminal.cpp \
        vintaro/batch.cpp vintaro/interactive_search.cpp vintaro/options.cpp vintaro/session.cpp; do
        object=$out/obj/${source//\//_}.o
        option_objects+=("$object")
        "$cxx" "${flags[@]}" "${option_flags[@]}" -fsanitize=fuzzer-no-link -c "$source" \
            -o "$object"
    done
    "$cxx" "${flags[@]}" "${option_flags[@]}" -fsanitize=fuzzer fuzz/batch_options_fuzz.cpp \
        "${option_objects[@]}" "${objects[@]}" -o "$out/batch_options"
    targets+=(batch_options)
else
    echo "fuzz: CLI11 or nlohmann-json missing: batch_options not built"
fi

"$cxx" "${flags[@]}" fuzz/make_table_seed.cpp "${objects[@]}" -o "$out/make_table_seed"

# The whole table and its near misses are seeds too big for the repository: made here.
mkdir -p "$out/corpus/table_loader"
"$out/make_table_seed" "$out/corpus/table_loader"

declare -A options=(
    [scramble_line]="-max_len=4096"
    [stats_answers]="-max_len=4096"
    [table_loader]="-max_len=3000000"
    [batch_options]="-max_len=4096"
)
failed=0
for target in "${targets[@]}"; do
    mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
    log=$out/$target.log
    echo "fuzz: $target for ${seconds}s"
    # shellcheck disable=SC2086
    if "$out/$target" ${options[$target]} -max_total_time="$seconds" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$out/artifacts/$target/" \
        "$out/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$log" | sed 's/^/    /'
    else
        echo "fuzz: $target FAILED; its log ends:"
        tail -n 60 "$log"
        failed=1
    fi
done
exit "$failed"
