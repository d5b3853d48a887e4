# The installed-game harness: installs a build into a temporary prefix and runs the installed copy from a
# working folder outside the build and source trees, so a test sees what a player's installed game does.
# Sourced by the tests in this folder; a new run of the installed game is a few lines there:
#
#   source "$(dirname "$0")/install_harness.sh"
#   harness_init "$BUILD_DIR"                 # a temporary folder, removed at exit
#   harness_install                           # cmake --install BUILD --prefix $PREFIX
#   run_game first --headless --frames 60    # $PREFIX/games/prismora, --data-dir $DATA, log in $HARNESS/first.log
#   expect_exit first 0
#   expect_log first "Game state: LOADING"
#
# Every run of one test shares the data folder $DATA (a fresh one per test), so later runs see what
# earlier ones stored; `fresh_data` starts a new one. The environment is the player's: HOME and the XDG
# folders point into the temporary folder, and nothing of the build tree is on any path.

set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

harness_init() {
  BUILD="$(cd "$1" && pwd)"
  HARNESS="$(mktemp -d "${TMPDIR:-/tmp}/prismora-install-XXXXXX")"
  trap 'rm -rf "$HARNESS"' EXIT
  PREFIX="$HARNESS/prefix"
  ELSEWHERE="$HARNESS/elsewhere"  # the working folder of every run
  mkdir -p "$ELSEWHERE" "$HARNESS/home"
  export HOME="$HARNESS/home" XDG_DATA_HOME="$HARNESS/home/.local/share" XDG_CACHE_HOME="$HARNESS/home/.cache"
  unset PRISMORA_SHADER_DIR PRISMORA_FONT_DIR
  fresh_data
}

fresh_data() {
  DATA="$(mktemp -d "$HARNESS/data-XXXXXX")"
}

harness_install() {
  cmake --install "$BUILD" --prefix "$PREFIX" >"$HARNESS/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$HARNESS/install.log")"
}

# run_game NAME ARGS...: the installed game with ARGS and --data-dir $DATA, from $ELSEWHERE; its output in
# $HARNESS/NAME.log, its exit code in $HARNESS/NAME.exit. Never fails by itself (see expect_exit).
run_game() {
  local name="$1"
  shift
  local status=0
  (cd "$ELSEWHERE" && timeout "${RUN_TIMEOUT:-120}" "$PREFIX/games/prismora" --data-dir "$DATA" "$@") \
    >"$HARNESS/$name.log" 2>&1 || status=$?
  echo "$status" >"$HARNESS/$name.exit"
}

# run_tool NAME ARGS...: the installed content tool, the same way (no --data-dir).
run_tool() {
  local name="$1"
  shift
  local status=0
  (cd "$ELSEWHERE" && timeout "${RUN_TIMEOUT:-120}" "$PREFIX/games/prismora-content" "$@") \
    >"$HARNESS/$name.log" 2>&1 || status=$?
  echo "$status" >"$HARNESS/$name.exit"
}

expect_exit() {
  local name="$1" want="$2" got
  got="$(cat "$HARNESS/$name.exit")"
  [ "$got" = "$want" ] || fail "$name: exit code $got, expected $want; its output:
$(tail -n 40 "$HARNESS/$name.log")"
}

expect_log() {
  local name="$1" text="$2"
  grep -qF -- "$text" "$HARNESS/$name.log" || fail "$name: \"$text\" is not in its output:
$(tail -n 40 "$HARNESS/$name.log")"
}

expect_no_log() {
  local name="$1" text="$2"
  if grep -F -- "$text" "$HARNESS/$name.log" >&2; then fail "$name: \"$text\" is in its output"; fi
}

# expect_no_errors NAME [EXPECTED...]: no "[error]" line in NAME's output but those holding one of the
# EXPECTED texts (errors the run is meant to meet, e.g. "No cached version: " for the packs whose bundles
# only a server has, when none runs).
expect_no_errors() {
  local name="$1"
  shift
  local errors
  errors="$(grep -F "[error]" "$HARNESS/$name.log" || true)"
  for expected in "$@"; do
    errors="$(printf '%s\n' "$errors" | grep -vF -- "$expected" || true)"
  done
  [ -z "$errors" ] || fail "$name: errors in its output:
$errors"
}
