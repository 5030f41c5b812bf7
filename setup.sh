#!/usr/bin/env bash
# Set-up, build and run in one place:
#   ./setup.sh run [ARGS]   install what building and running need, build the program, start talvena
#   ./setup.sh test         install that and the test tools, build with sanitizers, run every test
#   ./setup.sh bench        install what is missing, build optimised, run the benchmarks
#   ./setup.sh fuzz [SECS]  install what is missing, build the fuzz targets with clang, run each
#                           for SECS seconds (300 unless given)
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the program need, and nothing else: a PC that only runs it gets these.
run_packages=(cmake ninja-build g++ pkg-config libncurses-dev libasound2-dev libcli11-dev libcups2-dev
              libsqlite3-dev libssl-dev)
# The tests, benchmarks and fuzz targets, and the tools the tests drive.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux faketime clang libclang-rt-dev libpng-dev chromium
               cups cups-client cups-daemon cups-filters printer-driver-cups-pdf poppler-utils postgresql
               man-db groff-base desktop-file-utils xvfb xterm rxvt-unicode xdotool xfonts-base)
# Only for the comparison in ./setup.sh bench: the program does not use it.
bench_packages=(dialog)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

fuzz_targets=(roster_reader report_parser text_to_number whole_line line_editor key_decoder csv_import
              html_report csv_report roster_blob pending)

# Builds the libFuzzer targets with clang and runs them side by side for $1 seconds each. New
# inputs go to build-fuzz/corpus (the seeds in fuzz/corpus stay as they are); a crash leaves its
# input in build-fuzz/crashes and fails the run.
run_fuzzers() {
  local seconds=$1
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTALVENA_FUZZ=ON -DTALVENA_WERROR=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
  mkdir -p build-fuzz/crashes
  local pids=() failed=()
  for t in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t-" \
      "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!fuzz_targets[@]}"; do
    local t=${fuzz_targets[$i]}
    if wait "${pids[$i]}"; then
      echo "fuzz $t: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "build-fuzz/$t.log" || echo done)"
    else
      failed+=("$t")
      echo "fuzz $t: FAILED (build-fuzz/$t.log)" >&2
      tail -n 40 "build-fuzz/$t.log" >&2
    fi
  done
  [ ${#failed[@]} -eq 0 ]
}

case "${1:-run}" in
  run)
    shift || true
    install_missing "${run_packages[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENA_TESTS=OFF -DTALVENA_BENCHMARKS=OFF >/dev/null
    cmake --build build --target talvena -j "$jobs"
    exec ./build/talvena "$@"
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVENA_WERROR=ON -DTALVENA_SANITIZE=ON -DTALVENA_TESTS=ON
    cmake --build build-test -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300
    run_fuzzers "${TALVENA_FUZZ_SECONDS:-20}"
    ;;
  fuzz)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    run_fuzzers "${2:-300}"
    ;;
  bench)
    # dialog is wanted for the comparison only: without it the table says so.
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    install_missing "${bench_packages[@]}" || echo "dialog could not be installed: the table has no comparison"
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVENA_TESTS=ON -DTALVENA_BENCHMARKS=ON >/dev/null
    cmake --build build-bench -j "$jobs"
    for b in build-bench/bench/*_bench; do "$b" --benchmark_min_time=0.2; done
    # The quick number-to-text conversion against the exact one on ten million random singles
    # (the test build checks a smaller sample).
    TALVENA_RANDOM_SINGLES=10000000 build-bench/tests/talvena_format_tests --gtest_filter='QuickConversion.*' \
      --gtest_brief=1
    # The real binary in an 80x25 pseudo-terminal, beside dialog.
    build-bench/bench/talvena_pty_table
    # The batch report over 1 to 100,000 roster files, beside cat of the same files.
    build-bench/bench/talvena_batch_table
    # The history's add and progress report at a school's scale, beside the report.
    build-bench/bench/talvena_history_table
    ;;
  *)
    echo "usage: $0 run [ARGS] | test | bench | fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
