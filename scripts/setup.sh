#!/usr/bin/env bash
# Installs what the build needs, from Debian's packages, when it is missing.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v python3 >/dev/null || need+=(python3)  # the layer check (scripts/check_deps.sh) and the football check
command -v ld.lld >/dev/null || need+=(lld)  # links the test build's programs faster
command -v clang-format-14 >/dev/null || need+=(clang-format-14)  # the style check (scripts/format.sh)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# The player's backend (window, input, sound) and the tests that look at its
# real window on a private X server from outside the program (and move the
# pointer there).
[ -f /usr/include/SDL2/SDL.h ] || need+=(libsdl2-dev)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)  # moves the pointer as a tablet does
pkg-config --exists x11 2>/dev/null || need+=(libx11-dev pkg-config)  # the SDL backend asks the X server directly
# The side programs' dialogs on GTK 3.
pkg-config --exists gtk+-3.0 2>/dev/null || need+=(libgtk-3-dev pkg-config)
# The fuzz targets (scripts/fuzz.sh): clang with its libFuzzer and sanitizer
# runtimes.
if [ "${1:-}" = fuzz ]; then
  command -v clang++ >/dev/null || need+=(clang)
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
    need+=(libclang-rt-14-dev)
fi
pkg-config --exists libhwy 2>/dev/null || need+=(libhwy-dev pkg-config)  # the rasterizer's vector loops
# Films are decoded and the default films written with FFmpeg's libraries.
pkg-config --exists libavformat libavcodec libswscale libavutil 2>/dev/null ||
  need+=(libavformat-dev libavcodec-dev libswscale-dev libavutil-dev pkg-config)
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}"
fi
