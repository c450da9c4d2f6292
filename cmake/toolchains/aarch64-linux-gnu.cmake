# aarch64-linux-gnu.cmake -- cross-building for 64-bit ARM (Debian's arm64: a Raspberry Pi 3 on, most ARM
# laptops and servers) on a Debian machine of another processor.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#
# Needs g++-aarch64-linux-gnu, and the arm64 build dependencies installed beside this machine's own with multiarch
# (dpkg --add-architecture arm64; libx11-dev:arm64 and the rest): the cross compiler finds them in
# /usr/lib/aarch64-linux-gnu and /usr/include, as CMake's searches do.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
