#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; skips what is already there.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config git ccache
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  fonts-dejavu-core fonts-wqy-microhei
  rapidjson-dev libcurl4-openssl-dev ca-certificates libpugixml-dev zlib1g-dev
  libfast-float-dev libzip-dev locales strace
  librsvg2-bin sox lame python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev
  libpixman-1-dev
  default-jdk-headless
)
exec bash "$(dirname "$0")/apt-install.sh" "${pkgs[@]}"
