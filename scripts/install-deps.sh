#!/usr/bin/env bash
# Installs the Debian packages Quillmap needs to build, run and test; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev file
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgsf-1-dev libxml2-dev libdtl-dev zlib1g-dev
  nlohmann-json3-dev libgraphviz-dev qt6-svg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-ipafont fonts-dejavu-core qt6-translations-l10n cups-client
)
if [ "${1:-}" = "--tests" ]; then
  # The tests and the second build add these.
  packages+=(clang clang-format libclang-rt-dev universal-ctags libgsf-bin desktop-file-utils appstream libglib2.0-bin shared-mime-info xvfb xauth x11-utils imagemagick poppler-utils neovim graphviz)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
