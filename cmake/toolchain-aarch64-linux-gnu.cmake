# arm64 Linux with Debian's cross compiler and the arm64 libraries of Debian's
# multiarch (dpkg --add-architecture arm64); the programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(GATECALC_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GATECALC_QEMU_AARCH64})

# Programs from the build machine; libraries, headers and packages of arm64.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
