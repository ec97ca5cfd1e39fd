#!/usr/bin/env bash
# Builds the board and runs every test: once as the Release build a user or packager makes,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, then runs each fuzz target for a
# few seconds under libFuzzer. Compiler warnings are errors in the two builds. Ends with one
# summary line per build and one for the fuzzing; the exit status is 0 only when both built
# and passed every test and no fuzz target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
# On a terminal ninja and ctest each keep their progress on one line. In a log (CI) the build
# and the tests report every tenth of the way, and only failing tests are shown in full.
interactive=false
[ -t 1 ] && interactive=true

# Ninja's "[done/total] what" lines cut down to one per tenth; everything else (warnings,
# errors) passes.
build_log_filter() {
  awk '
    match($0, /^\[[0-9]+\/[0-9]+\] /) {
      split(substr($0, 2, RLENGTH - 3), n, "/")
      step = int(n[1] * 10 / n[2])
      if (step > shown || n[1] == n[2]) { printf "  built %d of %d\n", n[1], n[2]; shown = step }
      next
    }
    { print; fflush() }'
}

# ctest without the start line and the "Passed" line of every test, with a count each tenth;
# failures with their output and the closing lines pass.
test_log_filter() {
  awk '
    /^ *Start +[0-9]+: / { next }
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      split($1, n, "/")
      step = int(n[1] * 10 / n[2])
      if (step > shown) { printf "  ran %d of %d tests\n", n[1], n[2]; shown = step; fflush() }
      if ($0 ~ / Passed +[0-9.]+ sec$/) next
    }
    { print; fflush() }'
}

elapsed() {
  local seconds=$1
  printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

summary=()
failed=false
for variant in release sanitize; do
  dir=build/$variant
  case $variant in
    release)
      flags=(-DCMAKE_BUILD_TYPE=Release)
      what="Release" ;;
    sanitize)
      flags=(-DCMAKE_BUILD_TYPE=Debug -DVIRL_SANITIZE=ON -DVIRL_BENCH=OFF)
      what="ASan/UBSan" ;;
  esac
  flags+=(-DVIRL_WERROR=ON)
  label=$(printf '%-8s %-10s' "$variant" "$what")

  echo "== $variant build ($what, warnings as errors)"
  start=$SECONDS
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -G Ninja "${flags[@]}" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    summary+=("$label configure FAILED (see $dir/configure.log)")
    failed=true
    break
  fi
  if $interactive; then
    built=0; ninja -C "$dir" -j "$jobs" || built=$?
  else
    built=0; ninja -C "$dir" -j "$jobs" | build_log_filter || built=$?
  fi
  if [ "$built" -ne 0 ]; then
    summary+=("$label build FAILED after $(elapsed $((SECONDS - start)))")
    failed=true
    break
  fi
  build_time=$(elapsed $((SECONDS - start)))

  echo "== $variant tests"
  start=$SECONDS
  log=$dir/ctest.log
  ctest_args=(--test-dir "$dir" --output-on-failure -j "$jobs" --output-log "$log")
  if $interactive; then
    tested=0; ctest "${ctest_args[@]}" --progress || tested=$?
  else
    tested=0; ctest "${ctest_args[@]}" | test_log_filter || tested=$?
  fi
  [ "$tested" -ne 0 ] && failed=true
  result=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 ||
    true)
  [ -n "$result" ] || result="tests did not run to the end (exit status $tested)"
  summary+=("$label built in $build_time; $result in $(elapsed $((SECONDS - start)))")
done

# A brief fuzz stage: every fuzz target built for libFuzzer (clang, ASan/UBSan) and run for a
# few seconds on its corpus; a crash, a leak or a sanitizer report fails the run.
if ! $failed; then
  fuzz_seconds=5
  echo "== fuzz (libFuzzer, ${fuzz_seconds}s per target)"
  start=$SECONDS
  fuzzed=0; tools/fuzz.sh "$fuzz_seconds" | tee build/fuzz-ci.log || fuzzed=$?
  label=$(printf '%-8s %-10s' fuzz libFuzzer)
  total=$(sed -n 's/^total: \([0-9]*\) executions$/\1/p' build/fuzz-ci.log)
  if [ "$fuzzed" -eq 0 ]; then
    summary+=("$label $(grep -c ' executions in ' build/fuzz-ci.log) targets, ${total:-?} executions, no crash in $(elapsed $((SECONDS - start)))")
  else
    summary+=("$label FAILED after $(elapsed $((SECONDS - start))) (see build/fuzz-ci.log)")
    failed=true
  fi
fi

echo "== summary"
printf '%s\n' "${summary[@]}"
if $failed; then exit 1; fi
