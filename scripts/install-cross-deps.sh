#!/usr/bin/env bash
# Installs what a cross build for ARM and its tests under emulation need, beside the native
# build's packages: Debian's cross toolchain, qemu-user, and the target's own -dev packages
# through multiarch (docs/arm.md). Skips what is already there.
#   scripts/install-cross-deps.sh arm64|armhf
set -euo pipefail
arch="${1:?usage: $0 arm64|armhf}"
case "$arch" in
  arm64|armhf) ;;
  *) echo "$0: unknown target $arch (arm64 or armhf)" >&2; exit 2 ;;
esac
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  $SUDO dpkg --add-architecture "$arch"
fi
bash "$(dirname "$0")/install-deps.sh"
# SDL_mixer's -dev package needs a JACK -dev package: Debian's first choice, JACK 1's, will
# not co-install across architectures here, JACK 2's does (on the build machine as well,
# where it takes JACK 1's place).
pkgs=(
  "crossbuild-essential-$arch" qemu-user libjack-jackd2-dev "libjack-jackd2-dev:$arch"
  "libsdl2-dev:$arch" "libsdl2-image-dev:$arch" "libsdl2-mixer-dev:$arch" "libsdl2-ttf-dev:$arch"
  "libcurl4-openssl-dev:$arch" "libpugixml-dev:$arch" "zlib1g-dev:$arch" "libzip-dev:$arch"
  "libgtest-dev:$arch" "libgmock-dev:$arch" "libcpp-httplib-dev:$arch"
)
exec bash "$(dirname "$0")/apt-install.sh" "${pkgs[@]}"
