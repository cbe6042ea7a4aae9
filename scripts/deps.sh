#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# and only those that are missing, so a warm machine pays nothing. With
# --fuzz, --package or --icons: what that one job needs instead.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  poppler-utils
  desktop-file-utils appstream shared-mime-info libglib2.0-bin
  xdg-utils libfile-mimeinfo-perl
)

case "${1:-}" in
  # The fuzz harness needs clang and its sanitizer and fuzzer runtimes.
  --fuzz) packages=(clang libclang-rt-14-dev zlib1g-dev) ;;
  # CPack's Debian package: dpkg-shlibdeps (dpkg-dev) works out the
  # dependencies from the binaries, which it recognises with file.
  --package) packages=(dpkg-dev file) ;;
  # Drawing the icon's PNG sizes from its SVG (scripts/render_icons.sh).
  --icons) packages=(librsvg2-bin) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
