#!/usr/bin/env bash
# Checks that run after the normal tests: test.sh calls this script with the folder of its normal
# build (build/test). Each block below stands alone, so blocks can be added or removed freely.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/test}"

# ---- Stage loader fuzzing -------------------------------------------------------------------
# 60 seconds of libFuzzer on the stage loader, in a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer: any crash, hang (10 s per input), leak or broken round trip fails.
# The corpus grows in the fuzz build folder between local runs; a failing input is saved there.
if command -v clang++ >/dev/null 2>&1; then
  stage_fuzz_dir="$(dirname "$build_dir")/fuzz"
  cmake -S . -B "$stage_fuzz_dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLLOWTOP_SANITIZE=ON -DHOLLOWTOP_FUZZ=ON -DHOLLOWTOP_BENCH=OFF >/dev/null
  cmake --build "$stage_fuzz_dir" -j "$(nproc)" --target stage_fuzz
  mkdir -p "$stage_fuzz_dir/stage_corpus"
  echo "stage_fuzz: fuzzing the stage loader for 60 s"
  if "$stage_fuzz_dir/tests/fuzz/stage_fuzz" -max_total_time=60 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -dict=tests/fuzz/stage_fuzz.dict -artifact_prefix="$stage_fuzz_dir/stage_fuzz-" -print_final_stats=1 \
      "$stage_fuzz_dir/stage_corpus" tests/fuzz/stage_seeds assets/bundles/datas/stage \
      >"$stage_fuzz_dir/stage_fuzz.log" 2>&1; then
    grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs)' "$stage_fuzz_dir/stage_fuzz.log" || true
    echo "stage_fuzz: no crash, hang or leak"
  else
    tail -n 80 "$stage_fuzz_dir/stage_fuzz.log"
    echo "stage_fuzz: FAILED (input saved as $stage_fuzz_dir/stage_fuzz-*)"
    exit 1
  fi
else
  echo "stage_fuzz: clang++ not found; stage loader fuzzing skipped"
fi

# ---- Bundle reader fuzzing ------------------------------------------------------------------
# 60 seconds of libFuzzer on the bundle reader, the manifest and the catalogue parser, in the same
# clang build with AddressSanitizer and UndefinedBehaviorSanitizer: any crash, hang (10 s per
# input), leak or broken promise fails. The normal build's packaged bundles and catalogue seed it.
if command -v clang++ >/dev/null 2>&1; then
  bundle_fuzz_dir="$(dirname "$build_dir")/fuzz"
  cmake -S . -B "$bundle_fuzz_dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLLOWTOP_SANITIZE=ON -DHOLLOWTOP_FUZZ=ON -DHOLLOWTOP_BENCH=OFF >/dev/null
  cmake --build "$bundle_fuzz_dir" -j "$(nproc)" --target bundle_fuzz
  mkdir -p "$bundle_fuzz_dir/bundle_corpus"
  bundle_seeds=()
  for seed in "$build_dir/generated/bundles" "$build_dir/generated/resources"; do
    if [ -d "$seed" ]; then bundle_seeds+=("$seed"); fi
  done
  echo "bundle_fuzz: fuzzing the bundle reader for 60 s"
  if "$bundle_fuzz_dir/tests/fuzz/bundle_fuzz" -max_total_time=60 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$bundle_fuzz_dir/bundle_fuzz-" -print_final_stats=1 \
      "$bundle_fuzz_dir/bundle_corpus" "${bundle_seeds[@]}" >"$bundle_fuzz_dir/bundle_fuzz.log" 2>&1; then
    grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs)' "$bundle_fuzz_dir/bundle_fuzz.log" || true
    echo "bundle_fuzz: no crash, hang or leak"
  else
    tail -n 80 "$bundle_fuzz_dir/bundle_fuzz.log"
    echo "bundle_fuzz: FAILED (input saved as $bundle_fuzz_dir/bundle_fuzz-*)"
    exit 1
  fi
else
  echo "bundle_fuzz: clang++ not found; bundle reader fuzzing skipped"
fi
