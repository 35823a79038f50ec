# Cross build for arm64 with Debian's cross toolchain (crossbuild-essential-arm64) and the
# target's multiarch libraries under /usr/lib/aarch64-linux-gnu (docs/arm.md). Tests run under
# qemu-user, named here, so no binfmt registration is needed. Its sysroot is / (the multiarch
# C library, the one the target's libraries were built with): the cross toolchain's own copy
# under /usr/<triple> is an older build, and its loader with the newer C library hangs in
# pthread_create; the resource tools come from a native build (TOOTHFAIRY_HOST_TOOLS).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Debian's multiarch layout needs no sysroot: the target's libraries, headers and CMake
# packages are found under /usr by their multiarch folder.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the target")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
