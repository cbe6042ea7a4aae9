#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a
# user or a package, and checks what lands there: exactly the expected files,
# a desktop entry and AppStream metadata that the desktop's own validators
# accept, a MIME type that xdg-mime reports for a plan (by its *.pln name, or
# by its header), and programs that run from the installed tree.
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
# up) a plan must still be ours, whichever tool a desktop asks.
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
grep -q '^60:application/x-kinetra-plan:\*\.pln$' "$prefix/share/mime/globs2" || fail "*.pln is not registered at weight 60"
system="$prefix/system/mime"
mkdir -p "$system/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/$id.xml" "$system/packages/"
update-mime-database "$system" || fail "update-mime-database with the system's types"
grep -q ':application/x-planperfect:\*\.pln$' "$system/globs2" || fail "the other *.pln type is gone: this check proves nothing"
cp "$prefix/share/kinetra/examples/rs_spike_train.pln" "$prefix/lab.pln"
cp "$prefix/lab.pln" "$prefix/lab"
printf 'not a plan\n' >"$prefix/notes"
# xdg-mime asks gio on a GNOME-like desktop and the shared-mime-info tool
# `mimetype` under a plain window manager; both read this database.
query_type() { # DESKTOP FILE
  env -i PATH="$PATH" HOME="$prefix" XDG_CURRENT_DESKTOP="$1" XDG_DATA_DIRS="$prefix/system" \
    XDG_DATA_HOME="$prefix/nowhere" xdg-mime query filetype "$2" 2>/dev/null
}
for desktop in GNOME ""; do
  # By its name, and by its zlib header where the name says nothing.
  for file in lab.pln lab; do
    got=$(query_type "$desktop" "$prefix/$file")
    [ "$got" = application/x-kinetra-plan ] || fail "xdg-mime (desktop \"$desktop\") types $file as \"$got\""
  done
  got=$(query_type "$desktop" "$prefix/notes")
  [ "$got" != application/x-kinetra-plan ] || fail "xdg-mime (desktop \"$desktop\") types any file as a plan"
done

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
