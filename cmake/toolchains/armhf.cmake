# Cross build for armhf with Debian's cross toolchain (crossbuild-essential-armhf) and the
# target's multiarch libraries under /usr/lib/arm-linux-gnueabihf (docs/arm.md). Tests run under
# qemu-user, named here, so no binfmt registration is needed. Its sysroot is / (the multiarch
# C library, the one the target's libraries were built with): the cross toolchain's own copy
# under /usr/<triple> is an older build, and its loader with the newer C library hangs in
# pthread_create; the resource tools come from a native build (TOOTHFAIRY_HOST_TOOLS).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# Debian's multiarch layout needs no sysroot: the target's libraries, headers and CMake
# packages are found under /usr by their multiarch folder.
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config CACHE FILEPATH "pkg-config for the target")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /)
