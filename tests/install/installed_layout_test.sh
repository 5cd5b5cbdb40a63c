#!/usr/bin/env bash
# Installs the build into a fresh prefix with `cmake --install` and runs the
# installed bin/zorv: it must find its files in <prefix>/share/zorv, score
# the bundled sample, and, with its files gone, give the missing-database
# message naming both folders it looked in.
#
#   installed_layout_test.sh BUILD_DIR SAMPLE_FILE WORK_DIR
set -euo pipefail

build_dir="$1"
sample="$2"
work="$3"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
export ZORV_SETTINGS_DIR="$work/settings"

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"

[ -x "$prefix/bin/zorv" ] || fail "no executable bin/zorv"
for file in OccData.mdb aSystem.mdw Help.hlp "User Agreement.rtf" "Proper Use.rtf" Report.dotm; do
  [ -f "$prefix/share/zorv/$file" ] || fail "share/zorv/$file is missing"
done
[ -z "$(find "$prefix/bin" -type f ! -name zorv)" ] || fail "bin/ holds more than zorv"

# The installed program scores the sample with its database from share/zorv.
status=0
"$prefix/bin/zorv" score "$sample" --json "$work/scores.json" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; fail "installed zorv score ended with $status"; }
grep -q '"id"' "$work/scores.json" || fail "no scores in the JSON output"

# The executable alone, with neither its folder nor ../share/zorv holding
# the program's files.
mkdir -p "$work/alone/bin"
cp "$prefix/bin/zorv" "$work/alone/bin/zorv"
status=0
"$work/alone/bin/zorv" score "$sample" --json "$work/alone.json" >"$work/alone-out.txt" 2>"$work/alone-err.txt" || status=$?
[ "$status" -eq 3 ] || fail "zorv without its files ended with $status, not 3"
grep -qF "Could not find the database file" "$work/alone-err.txt" || fail "no missing-database message"
grep -qF "'$work/alone/bin'" "$work/alone-err.txt" || fail "the executable's folder is not named"
grep -qF "'$work/alone/share/zorv'" "$work/alone-err.txt" || fail "the installed folder is not named"

echo "installed layout: 1 passed, 0 failed"
