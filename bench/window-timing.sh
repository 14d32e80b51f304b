#!/usr/bin/env bash
# Wall time and peak resident memory of whole vorel-batch runs at large window
# lengths and long series, for one or two builds side by side (interleaved, so
# that a busy machine slows both alike). Series without gaps: two cosines, a
# trend and noise (deterministic).
#
#   bench/window-timing.sh [-r REPEATS] [-c CASES] BATCH [BATCH2]
#
# CASES is a comma-separated subset of the case names below (default: all but
# n1e8). The load average is printed before and after. Needs GNU time.
set -euo pipefail

repeats=1
cases=""
while getopts "r:c:" opt; do
  case $opt in
    r) repeats=$OPTARG ;;
    c) cases=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
batches=("$@")
[ ${#batches[@]} -ge 1 ] || { echo "usage: window-timing.sh [-r R] [-c CASES] BATCH [BATCH2]" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
data=${VOREL_BENCH_DATA:-/tmp/vorel-window-timing}
mkdir -p "$data"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

series() {  # N -> file path (made once)
  local f="$data/s$1.txt"
  if [ ! -s "$f" ]; then
    awk -v n="$1" 'BEGIN {
      srand(20261213); pi = atan2(0, -1); print "x"
      for (t = 1; t <= n; ++t) {
        e = (rand() + rand() + rand() + rand() - 2) * 0.5
        printf "%.6f\n", sin(2 * pi * t / 12) + 0.5 * cos(2 * pi * t / 37) + 1e-6 * t + e
      }
    }' > "$f.tmp" && mv "$f.tmp" "$f"
  fi
  echo "$f"
}

# name N arguments...
all_cases=(
  "n1e5-L1000|100000|--window 1000 --eigentriples 1-4"
  "n1e6-L1000|1000000|--window 1000 --eigentriples 1-4"
  "n1e7-L1000|10000000|--window 1000 --eigentriples 1-4"
  "n1e5-L2000|100000|--window 2000 --eigentriples 1-4"
  "n1e5-L5000|100000|--window 5000 --eigentriples 1-4"
  "n1e5-L10000|100000|--window 10000 --eigentriples 1-4"
  "n1e5-L50000-toeplitz-pc10|100000|--covariance toeplitz --method pc --eigentriples 1-10"
  "n2e4-default|20000|--eigentriples 1-4"
  "n1e8-L10|100000000|--window 10 --eigentriples 1-2 --method pc"
)

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-28s' "case"
for b in "${batches[@]}"; do printf ' | %-26s' "$(basename "$(dirname "$b")")/$(basename "$b")"; done
echo
for c in "${all_cases[@]}"; do
  IFS='|' read -r name n args <<< "$c"
  if [ -n "$cases" ]; then
    [[ ",$cases," == *",$name,"* ]] || continue
  elif [ "$name" = n1e8-L10 ]; then
    continue
  fi
  file=$(series "$n")
  declare -A walls=() mems=()
  for ((r = 0; r < repeats; ++r)); do
    for i in "${!batches[@]}"; do
      # shellcheck disable=SC2086
      if /usr/bin/time -f "%e %M" -o "$scratch/time" "${batches[$i]}" $args \
           --output "$scratch/out.txt" "$file" 2> "$scratch/err" > /dev/null; then
        read -r wall kb < "$scratch/time"
        walls[$i]+="$wall "
        mems[$i]+="$((kb / 1024)) "
      else
        walls[$i]+="refused "
        mems[$i]+="- "
        head -c 300 "$scratch/err" | tr '\n' ' ' >&2; echo >&2
      fi
      rm -f "$scratch/out.txt"
    done
  done
  printf '%-28s' "$name"
  for i in "${!batches[@]}"; do
    # median wall, largest peak
    w=$(tr ' ' '\n' <<< "${walls[$i]}" | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    m=$(tr ' ' '\n' <<< "${mems[$i]}" | grep -v '^$' | sort -g | tail -1)
    printf ' | %10s s %9s MB   ' "$w" "$m"
  done
  echo
  unset walls mems
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
