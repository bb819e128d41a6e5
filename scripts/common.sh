# Shared by the run and test commands.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

# configure_and_build BUILD_DIR CMAKE_ARGS...
# BUILD_TARGET, when set, names the targets built (with what they need),
# separated by spaces; unset, everything is built.
configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  local targets=()
  [ -z "${BUILD_TARGET:-}" ] || read -r -a targets <<<"$BUILD_TARGET"
  cmake --build "$dir" -j "$JOBS" ${targets[@]+--target "${targets[@]}"}
}
