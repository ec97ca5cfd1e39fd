#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer programs (clang, ASan/UBSan) into build/fuzz and runs
# them, each for the given number of seconds on its corpus, one after another:
#
#   tools/fuzz.sh [seconds] [target...]      (default: 5 seconds, every target)
#
# Prints one line per target with its executions. New inputs that reach new code go to
# build/fuzz/corpus/<target>/ (the committed corpus in tests/fuzz/corpus/ is only read); an
# input that crashes is saved as build/fuzz/crashes/<target>/crash-<sha1> and the run fails.
# Move such a file into tests/fuzz/regressions/<target>/ once the fault is fixed: every build's
# tests run it again. VIRL_FUZZ_JOBS sets the build's parallel jobs (default: all cores);
# extra libFuzzer flags can be given in VIRL_FUZZ_FLAGS (e.g. "-max_len=8192").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=5
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

all_targets=(activity_log ansi_console config file_index message_index modem_line renumber_list
  section_list user_file)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  if [[ ! " ${all_targets[*]} " =~ " $t " ]]; then
    echo "unknown fuzz target: $t (targets: ${all_targets[*]})" >&2
    exit 2
  fi
done

dir=build/fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$dir"
if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIRL_FUZZ=ON -DVIRL_TESTS=OFF -DVIRL_BENCH=OFF "${launcher[@]}" >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"
  exit 1
fi
programs=()
for t in "${targets[@]}"; do programs+=("fuzz_$t"); done
start=$SECONDS
if ! ninja -C "$dir" -j "${VIRL_FUZZ_JOBS:-$(nproc)}" "${programs[@]}" >"$dir/build.log" 2>&1; then
  cat "$dir/build.log"
  exit 1
fi
echo "built in $((SECONDS - start))s"

# The targets write the board's files in a private folder under TMPDIR; the board commits its
# rewrites to disk, which costs nothing in memory.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=false
total=0
for t in "${targets[@]}"; do
  corpus=$root/$dir/corpus/$t
  crashes=$root/$dir/crashes/$t
  log=$root/$dir/fuzz-$t.log
  mkdir -p "$corpus" "$crashes"
  inputs=("$corpus" "$root/tests/fuzz/corpus/$t")
  [ -d "$root/tests/fuzz/regressions/$t" ] && inputs+=("$root/tests/fuzz/regressions/$t")
  status=0
  # The new corpus folder first: libFuzzer adds what it finds there. Leaks are faults too, and
  # so is an input that takes more than 20 seconds (libFuzzer would wait 20 minutes).
  # shellcheck disable=SC2086
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -detect_leaks=1 \
    -artifact_prefix="$crashes/" ${VIRL_FUZZ_FLAGS:-} \
    "${inputs[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  total=$((total + ${runs:-0}))
  if [ "$status" -eq 0 ]; then
    printf '%-14s %10s executions in %ss (%s/s)\n' "$t" "${runs:-?}" "$seconds" "${rate:-?}"
  else
    failed=true
    printf '%-14s FAILED (exit status %d); the input is in %s, the report in %s:\n' \
      "$t" "$status" "$crashes" "$log"
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal|run-time error' "$log" | head -n 5 || true
  fi
done
echo "total: $total executions"
if $failed; then exit 1; fi
