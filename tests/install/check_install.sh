#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a
# user or a package, and checks what lands there: exactly the expected files,
# a desktop entry and AppStream metadata that the desktop's own validators
# accept, a MIME type that shared-mime-info registers for *.pln, and programs
# that run from the installed tree.
#   check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
id=org.kinetra.Kinetra

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

out=$(cmake --install "$build" --prefix "$prefix" 2>&1) || fail "cmake --install failed: $out"

# The layout, file by file: nothing missing and nothing stray.
expected=(
  bin/kinetra
  bin/kinetra-run
  share/applications/$id.desktop
  share/doc/kinetra/copyright
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/kinetra-run.1.gz
  share/man/man1/kinetra.1.gz
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
while IFS= read -r page; do expected+=("share/kinetra/help/$page"); done < <(cd "$(dirname "$0")/../../assets/help" && find . -type f | sed 's|^\./||')
# Every example plan in the repository, so one left out of the install list shows.
while IFS= read -r plan; do expected+=("share/kinetra/examples/$plan"); done < <(cd "$(dirname "$0")/../../examples" && find . -name '*.pln' | sed 's|^\./||')
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "the installed files differ from the expected layout (< expected, > installed)"
for program in kinetra kinetra-run; do [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"; done
for page in kinetra kinetra-run; do gzip -t "$prefix/share/man/man1/$page.1.gz" || fail "$page.1.gz is damaged"; done

# The desktop's validators.
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata has no release $version"

# shared-mime-info takes the type and maps *.pln to it. Another format
# claims *.pln too; in the system's one database (as the package's files end
# up) the zlib header tells a plan from it.
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
grep -q ':application/x-kinetra-plan:\*\.pln$' "$prefix/share/mime/globs2" || fail "*.pln is not registered"
system="$prefix/system/mime"
mkdir -p "$system/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/$id.xml" "$system/packages/"
update-mime-database "$system" || fail "update-mime-database with the system's types"
cp "$prefix/share/kinetra/examples/rs_spike_train.pln" "$prefix/plan.pln"
printf 'not a plan\n' >"$prefix/other.pln"
type_of() {
  XDG_DATA_DIRS="$prefix/system" XDG_DATA_HOME="$prefix/nowhere" gio info -a standard::content-type "$1" 2>/dev/null |
    sed -n 's/^ *standard::content-type: //p'
}
[ "$(type_of "$prefix/plan.pln")" = application/x-kinetra-plan ] || fail "a plan is not typed as one"
[ "$(type_of "$prefix/other.pln")" != application/x-kinetra-plan ] || fail "any *.pln is typed as a plan"

# The programs from the installed tree; the program answers without a display.
[ "$("$prefix/bin/kinetra" --version)" = "kinetra $version" ] || fail "kinetra --version"
"$prefix/bin/kinetra" --help | grep -q '^Usage: kinetra \[PLAN\]' || fail "kinetra --help"
"$prefix/bin/kinetra-run" --help | grep -q '^Usage: kinetra-run ' || fail "kinetra-run --help"

# An installed example plan runs: the regular spiking soma fires while the
# step's pulse lasts (from tick 100), its potential far above rest.
csv=$("$prefix/bin/kinetra-run" --steps 300 --watch Soma_1 "$prefix/share/kinetra/examples/rs_spike_train.pln") ||
  fail "kinetra-run on the installed example"
echo "$csv" | awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) if ($i == "Soma_1.mV") col = i; next }
  col && $col != "" && $col != "null" && $col + 0 > peak { peak = $col + 0 }
  END { if (!col || peak < 50) { print "no spike in the installed example (peak " peak ")"; exit 1 } }' ||
  fail "the installed example did not run as expected"
echo "installed layout, validators and programs: ok"
