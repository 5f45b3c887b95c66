#!/usr/bin/env bash
# Start-up of the demo host's database tools: `talvex-demo sql FILE "Select 1"` against the sqlite3
# shell on the same file, reported as a ratio of mean times. Needs hyperfine and sqlite3
# (scripts/setup installs both). Usage: bench/cli_startup.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
demo="$build/bin/talvex-demo"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$demo" sampledb "$work/sample.db" >/dev/null
hyperfine -N --warmup 5 --runs 60 --export-csv "$work/times.csv" \
  "$demo sql $work/sample.db 'Select 1'" "sqlite3 $work/sample.db 'Select 1'" >/dev/null
# Rows: command,mean,stddev,...; the first is talvex-demo, the second sqlite3.
awk -F, 'NR == 2 { t = $2 } NR == 3 { s = $2 }
  END { printf "talvex-demo sql / sqlite3 start-up (Select 1): %.2f\n", t / s }' "$work/times.csv"
