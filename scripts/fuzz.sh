#!/usr/bin/env bash
# Fuzzing campaign: scripts/fuzz.sh MINUTES [TARGET...]
#
# Builds the libFuzzer targets with clang (in build-fuzz/, or $QV_FUZZ_BUILD),
# runs each named target (all of them when none is named; "png" and
# "fuzz_png" both work) for its share of MINUTES with its dictionary from
# fuzz/dict/, then merges what it found into fuzz/corpus/<target>/ with
# -merge=1, which keeps only inputs that add coverage. Prints edges (cov) and
# features (ft) of each corpus before and after. Crashes, leaks and timeouts
# are kept in build-fuzz/artifacts/<target>/ and make the script exit 1.
set -euo pipefail

usage() { echo "usage: scripts/fuzz.sh MINUTES [TARGET...]" >&2; exit 2; }
[[ $# -ge 1 && $1 =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
minutes=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_FUZZ_BUILD:-$root/build-fuzz}
jobs=${QV_FUZZ_BUILD_JOBS:-2}
# Seconds one input may run before it counts as a hang; raise it on a machine
# so busy that the fuzzers (at low priority) get little of the processor.
timeout=${QV_FUZZ_TIMEOUT:-10}

for tool in clang clang++ cmake ninja; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

if [[ ! -f $build/build.ninja ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
        -DQV_FUZZ=ON -DQV_UI=OFF -DQV_BENCH=OFF >/dev/null
fi

mapfile -t all < <(ninja -C "$build" -t targets all | sed -nE 's/^fuzz_([A-Za-z0-9_]+): phony$/\1/p' | sort)
targets=()
if [[ $# -eq 0 ]]; then
  targets=("${all[@]}")
else
  for t in "$@"; do
    t=${t#fuzz_}
    [[ " ${all[*]} " == *" $t "* ]] || { echo "fuzz.sh: no fuzz target \"$t\" (have: ${all[*]})" >&2; exit 2; }
    targets+=("$t")
  done
fi
[[ ${#targets[@]} -gt 0 ]] || { echo "fuzz.sh: no fuzz targets" >&2; exit 1; }

ninja -C "$build" -j "$jobs" "${targets[@]/#/fuzz_}"

share=$(awk -v m="$minutes" -v n="${#targets[@]}" 'BEGIN { s = int(m * 60 / n); print (s < 1 ? 1 : s) }')
echo "fuzz.sh: ${#targets[@]} target(s), ${share}s each"

# "cov: N ft: M" of the INITED line: the corpus replayed once, nothing
# mutated; "crash crash" when an input of the corpus itself fails.
coverage() {
  local found
  found=$("$build/fuzz/fuzz_$1" -runs=0 -artifact_prefix="$build/artifacts/$1/" \
          "$root/fuzz/corpus/$1" 2>&1 | sed -nE 's/.*INITED cov: ([0-9]+) ft: ([0-9]+).*/\1 \2/p' | tail -1)
  echo "${found:-crash crash}"
}

crashed=0
report=()
for t in "${targets[@]}"; do
  bin=$build/fuzz/fuzz_$t
  corpus=$root/fuzz/corpus/$t
  work=$build/found/$t
  art=$build/artifacts/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$work" "$art" "$(dirname "$log")"
  dict=()
  [[ -f $root/fuzz/dict/$t.dict ]] && dict=(-dict="$root/fuzz/dict/$t.dict")

  read -r cov0 ft0 <<<"$(coverage "$t")"
  echo "== $t: before cov ${cov0:-?} ft ${ft0:-?}; fuzzing ${share}s (log $log)"
  # New inputs go to the first folder; the committed corpus is only read.
  status=0
  nice -n 10 "$bin" "${dict[@]}" -max_total_time="$share" -timeout="$timeout" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$art/" "$work" "$corpus" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    crashed=1
    echo "   $t stopped with status $status: $(grep -m1 -E 'ERROR|SUMMARY|Test unit written' "$log" || true)"
  fi
  "$bin" -merge=1 -artifact_prefix="$art/" "$corpus" "$work" >"$log.merge" 2>&1 || true
  merged=$(sed -nE 's/.*MERGE-OUTER: ([0-9]+) new files.*/\1/p' "$log.merge" | tail -1)
  read -r cov1 ft1 <<<"$(coverage "$t")"
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)
  report+=("$(printf '%-10s cov %6s -> %-6s ft %6s -> %-6s runs %-9s new files %s' \
      "$t" "${cov0:-?}" "${cov1:-?}" "${ft0:-?}" "${ft1:-?}" "${runs:-?}" "${merged:-0}")")
done

echo
echo "fuzz.sh: edges (cov) and features (ft) of fuzz/corpus/<target>, before -> after"
printf '%s\n' "${report[@]}"
if [[ $crashed -ne 0 ]]; then
  echo "fuzz.sh: findings kept in $build/artifacts/ (replay: build-fuzz/fuzz/fuzz_<target> FILE)" >&2
  exit 1
fi
