#!/usr/bin/env bash
# Builds the Debian package of a build tree, unpacks it into a scratch root and
# checks what it installs: the files of a desktop program, valid metadata, and
# programs that run from there. Usage: check-package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail

build=$(cd "$1" && pwd)
app_id=$2
version=$3
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/pkg/vorel_*.deb)
[ -f "${debs[0]}" ] || fail "no vorel_*.deb was made"
deb=${debs[0]}

# Dependencies come from the shared libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "the dependencies do not name $lib"
done

# The description: the summary, then plain lines of text (no list separators
# left from the build files).
description=$(dpkg-deb -f "$deb" Description)
echo "Description: $description"
grep -q '^Singular Spectrum Analysis of time series with gaps$' <<<"$description" ||
  fail "the description does not begin with its summary"
grep -q '^ *Vorel fills the gaps' <<<"$description" || fail "the description has no body"
if grep -q ';' <<<"$description"; then
  fail "the description holds a ';'"
fi

root="$scratch/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
has_gui=0
[ -f "$build/src/app/vorel" ] && has_gui=1

expected=(
  bin/vorel-batch
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/scalable/apps/$app_id.svg
  share/icons/hicolor/48x48/apps/$app_id.png
  share/icons/hicolor/256x256/apps/$app_id.png
  share/vorel/examples/co2-gaps.txt
  share/vorel/examples/co2.txt
  share/man/man1/vorel-batch.1
)
[ "$has_gui" = 1 ] && expected+=(bin/vorel)
[ -f "$build/../docs/user-guide.md" ] && expected+=(share/vorel/docs/user-guide.md)
for f in "${expected[@]}"; do
  [ -e "$usr/$f" ] || fail "the package does not install $f"
done

desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop entry not valid"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "AppStream metadata not valid"

# The manual page carries the options of --help.
for option in --window --eigentriples --json --version; do
  grep -q -- "${option//-/\\\\-}" "$usr/share/man/man1/vorel-batch.1" ||
    fail "the manual page does not mention $option"
done

# Shown by man, the page holds every option that --help lists.
if command -v man >/dev/null; then
  shown=$(MANWIDTH=200 man -l "$usr/share/man/man1/vorel-batch.1" 2>/dev/null)
  options=$("$usr/bin/vorel-batch" --help | grep -oE '^ +(-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+')
  [ "$(wc -w <<<"$options")" -ge 20 ] || fail "--help lists too few options: $options"
  for option in $options; do
    grep -qE -- "(^|[^-a-z])$option([^-a-z]|\$)" <<<"$shown" ||
      fail "man vorel-batch does not show $option"
  done
  grep -q "reads the standard input" <<<"$shown" || fail "man vorel-batch does not tell of -"
else
  echo "man is not installed: the manual page was checked as text only"
fi

# Both installed programs name the version of the build (the desktop program
# answers --version without a display).
printed=$("$usr/bin/vorel-batch" --version)
[ "$printed" = "vorel-batch $version" ] || fail "vorel-batch --version printed '$printed'"
if [ "$has_gui" = 1 ]; then
  printed=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$usr/bin/vorel" --version)
  [ "$printed" = "vorel $version" ] || fail "vorel --version printed '$printed'"
fi

# The installed tool runs on an installed example and gives what the build gives.
args=(--window 24 --eigentriples 1-4 "$usr/share/vorel/examples/co2-gaps.txt")
"$usr/bin/vorel-batch" "${args[@]}" >"$scratch/installed.txt"
"$build/src/cli/vorel-batch" "${args[@]}" >"$scratch/built.txt"
# Two heading lines, then the 468 points.
[ "$(wc -l <"$scratch/installed.txt")" -eq 470 ] || fail "the installed vorel-batch wrote $(wc -l <"$scratch/installed.txt") lines"
cmp -s "$scratch/installed.txt" "$scratch/built.txt" || fail "the installed vorel-batch differs from the built one"

# The Python module's package, when the build has the module: its dependencies,
# its files (and none of the programs'), and the installed module filling an
# installed example as the built vorel-batch fills it, to the bit.
if compgen -G "$build/src/python/vorel/_vorel*.so" >/dev/null; then
  pydebs=("$scratch"/pkg/python3-vorel_*.deb)
  [ -f "${pydebs[0]}" ] || fail "no python3-vorel_*.deb was made"
  pydeb=${pydebs[0]}
  pydepends=$(dpkg-deb -f "$pydeb" Depends)
  echo "python3-vorel Depends: $pydepends"
  for dep in "python3 (>= 3." "python3 (<< 3." python3-numpy libc6 libstdc++6; do
    grep -qF "$dep" <<<"$pydepends" || fail "the dependencies of python3-vorel do not name $dep"
  done
  grep -qF fonts-liberation <<<"$pydepends" && fail "python3-vorel depends on the programs' font"
  grep -q '^Singular Spectrum Analysis of time series with gaps (Python 3)$' \
    <<<"$(dpkg-deb -f "$pydeb" Description)" || fail "python3-vorel's description has no summary"
  pyroot="$scratch/pyroot"
  dpkg -x "$pydeb" "$pyroot"
  site="$pyroot/usr/lib/python3/dist-packages"
  for f in vorel/__init__.py vorel/_vorel.pyi vorel/py.typed; do
    [ -f "$site/$f" ] || fail "python3-vorel does not install $f"
  done
  compgen -G "$site/vorel/_vorel*.so" >/dev/null || fail "python3-vorel installs no extension"
  [ -f "$pyroot/usr/share/doc/python3-vorel/examples/many_series.py" ] ||
    fail "python3-vorel does not install the example many_series.py"
  [ -e "$pyroot/usr/bin" ] && fail "python3-vorel installs programs"
  [ -z "$(find "$root" -name '*.py' -o -name '_vorel*')" ] || fail "the package vorel holds Python files"
  clean=(env -i PATH=/usr/bin:/bin HOME="$scratch")
  "${clean[@]}" "$build/src/cli/vorel-batch" "${args[@]}" --json "$scratch/built.json" >/dev/null
  "${clean[@]}" PYTHONPATH="$site" /usr/bin/python3 - "$usr/share/vorel/examples/co2-gaps.txt" \
    "$scratch/built.json" "$site" <<'PYTHON' || fail "the installed module does not fill as vorel-batch"
import json, sys
import numpy as np
import vorel
assert vorel.__file__.startswith(sys.argv[3]), vorel.__file__
y = vorel.fill(vorel.read_series(sys.argv[1]), 24, "1-4")
expected = np.array(json.load(open(sys.argv[2]))["reconstructed"], dtype=np.float64)
assert np.array_equal(y.view(np.uint64), expected.view(np.uint64))
PYTHON
  echo "package ok: $(basename "$pydeb")"
fi

echo "package ok: $(basename "$deb")"
