#!/usr/bin/env bash
# Makes the Debian package with cpack, unpacks it into a temporary root
# (dpkg-deb -x) and checks it as IT staff would meet it: the unpacked
# usr/bin/zorv scores the bundled sample with its files found under
# usr/share/zorv; the desktop entry, the software-centre metadata and the
# package itself pass their checkers (desktop-file-validate, appstreamcli,
# lintian: any error fails); the man page renders.
#
#   package_test.sh BUILD_DIR SAMPLE_FILE WORK_DIR [--reports]
#
# With --reports the unpacked program also saves the sample's reports
# through LibreOffice (--output save), which are then checked.
set -euo pipefail

build_dir="$1"
sample="$2"
work="$3"
reports="${4:-}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/out"
(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack could not make the package"
}
version="$(sed -n 's/^#define ZORV_VERSION "\(.*\)"/\1/p' "$build_dir/generated/base/version.h")"
deb="$work/out/zorv_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in $(ls "$work/out")"

# Its control data: computed library dependencies and the programs it runs.
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libc6 libqt6widgets6 libmdb3 libreoffice-writer fonts-liberation2; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
zorv="$root/usr/bin/zorv"
[ -x "$zorv" ] || fail "no usr/bin/zorv in the package"
file -L "$zorv" | grep -q "not stripped" && fail "usr/bin/zorv is not stripped"
[ -f "$root/usr/share/zorv/OccData.mdb" ] || fail "no usr/share/zorv/OccData.mdb"

export ZORV_SETTINGS_DIR="$work/settings"
status=0
"$zorv" score "$sample" --json "$work/scores.json" >/dev/null 2>"$work/score-err.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$work/score-err.txt" >&2; fail "unpacked zorv score ended with $status"; }
grep -q '"id"' "$work/scores.json" || fail "no scores from the unpacked program"

if [ "$reports" = "--reports" ]; then
  mkdir -p "$work/reports"
  status=0
  "$zorv" score "$sample" --output save --report-folder "$work/reports" --quiet \
    >/dev/null 2>"$work/reports-err.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/reports-err.txt" >&2; fail "--output save ended with $status"; }
  count="$(find "$work/reports" -name '*.doc' | wc -l)"
  [ "$count" -gt 0 ] || fail "no report was saved"
  for doc in "$work/reports"/*.doc; do
    text="$(antiword "$doc")"
    grep -q "APTITUDE SCORE REPORT" <<<"$text" || fail "$(basename "$doc") is no score report"
  done
  echo "the unpacked program saved $count score reports"
fi

desktop-file-validate "$root/usr/share/applications/com.vocarra.zorv.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/com.vocarra.zorv.metainfo.xml" ||
  fail "appstreamcli validate"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/com.vocarra.zorv.svg" ] || fail "no icon"
[ -f "$root/usr/share/bash-completion/completions/zorv" ] || fail "no bash completion"
# The completion, as bash-completion loads it, completing a few lines.
completions="$(bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  for line in "zorv s" "zorv score --ou" "zorv score --output p" "zorv score --sh" \
      "zorv check-template --h"; do
    read -r -a COMP_WORDS <<<"$line"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$line"
    COMP_POINT=${#line}
    COMPREPLY=()
    _zorv
    echo "$line: ${COMPREPLY[*]}"
  done' completion "$root/usr/share/bash-completion/completions/zorv")"
expected="zorv s: score
zorv score --ou: --output
zorv score --output p: print printsave
zorv score --sh: --shard
zorv check-template --h: --help"
[ "$completions" = "$expected" ] || fail "the completion gives
$completions"
MANWIDTH=80 man -l "$root/usr/share/man/man1/zorv.1.gz" | grep -q "check-template" ||
  fail "man -l does not render the page"

lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E: ' "$work/lintian.txt"; then
  fail "lintian reports errors"
fi
grep -q '^internal error\|^Unknown' "$work/lintian.txt" && fail "lintian did not run"

echo "package $(basename "$deb") ($(stat -c %s "$deb") bytes): 1 passed, 0 failed"
