#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Sourced by scripts/run and scripts/test; installs only what is missing.
set -euo pipefail

orbalind_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  libfreetype-dev libfontconfig-dev fonts-urw-base35 libpng-dev libtbb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool openbox x11-utils imagemagick
  librsvg2-bin libxml2-utils shared-mime-info
  python3-numpy python3-meshio
  python3-matplotlib
)

source "$(dirname "${BASH_SOURCE[0]}")/install_missing.sh"

orbalind_install_missing "${orbalind_packages[@]}"
