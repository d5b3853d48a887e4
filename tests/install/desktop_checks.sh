# Checks of an installed tree (a `cmake --install` prefix, or a Debian package unpacked) that a desktop, a
# distribution and a player see: the desktop entry and the metainfo validate cleanly and match the window,
# the man pages render without warnings and document the options, the command line answers --version and
# ends usage errors with 2, and no placeholder address is installed. Sourced after install_harness.sh.
#   check_desktop_files ROOT        (ROOT: the prefix, holding share/ and games/)
#   check_man_pages ROOT
#   check_command_line ROOT VERSION
#   check_no_placeholder_addresses ROOT BUILD
#   check_window_identity ROOT      (needs xvfb-run, xwininfo and xprop)
#   check_completion ROOT
#   check_puzzle_file_type ROOT     (the MIME database part needs update-mime-database and gio)

# The project's version, as the build knows it.
version_of() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

check_desktop_files() {
  local root="$1" id=com.prismora.game out
  local desktop="$root/share/applications/$id.desktop" metainfo="$root/share/metainfo/$id.metainfo.xml"
  out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  out="$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)" || fail "appstreamcli validate: $out"
  if grep -E '^[EWIP]: ' <<<"$out" >&2; then fail "appstreamcli validate --pedantic reports issues"; fi
  # The window's class is the desktop id (engine/platform/window_identity.h), which the entry states.
  grep -qxF "StartupWMClass=$id" "$desktop" || fail "the desktop entry has no StartupWMClass=$id"
  grep -qF '<project_license>MIT AND CC-BY-4.0 AND Apache-2.0 AND Bitstream-Vera</project_license>' "$metainfo" ||
    fail "the metainfo's project_license is not the licence of LICENSE"
  grep -qF '<content_attribute id="money-advertising">' "$metainfo" || fail "the metainfo does not declare the ads"
}

check_man_pages() {
  local root="$1" page warnings
  for page in man6/prismora.6.gz man1/prismora-content.1.gz; do
    [ -s "$root/share/man/$page" ] || fail "no man page $page"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/share/man/$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
  grep -qF -- '\-\-data\-dir' <<<"$(zcat "$root/share/man/man6/prismora.6.gz")" || fail "prismora(6) lacks --data-dir"
  grep -qF 'prismora-content make-puzzle' <<<"$(zcat "$root/share/man/man1/prismora-content.1.gz")" ||
    fail "prismora-content(1) lacks its make-puzzle command"
}

# expect_run EXPECTED_CODE PROGRAM ARGS...: runs it (no display), its output in $HARNESS/run.log.
expect_run() {
  local want="$1" status=0
  shift
  (cd "$ELSEWHERE" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$@") >"$HARNESS/run.log" 2>&1 ||
    status=$?
  [ "$status" = "$want" ] || fail "$*: exit code $status, expected $want: $(tail -n 5 "$HARNESS/run.log")"
}

check_command_line() {
  local root="$1" version="$2" program
  for program in prismora prismora-content; do
    expect_run 0 "$root/games/$program" --version
    [ "$(cat "$HARNESS/run.log")" = "$program $version" ] || fail "$program --version: $(cat "$HARNESS/run.log")"
    expect_run 2 "$root/games/$program" --no-such-option
    grep -qF -- "--help" "$HARNESS/run.log" || fail "$program: a usage error does not point to --help"
    expect_run 0 "$root/games/$program" --help
    if grep -E ' (TEXT|INT|UINT|FLOAT)\b' "$HARNESS/run.log" >&2; then fail "$program --help has untold placeholders"; fi
  done
  expect_run 2 "$root/games/prismora-content"
  expect_run 2 "$root/games/prismora-content" serve
  # Without a display the game says so and ends with an error, instead of running unseen.
  expect_run 3 "$root/games/prismora" --data-dir "$HARNESS/no-display"
  grep -qF "no display found" "$HARNESS/run.log" || fail "prismora without a display: $(cat "$HARNESS/run.log")"
}

# No installed file names a placeholder address. The one exception is the package maintainer, a setting
# the distributor gives (DEBEMAIL/DEBFULLNAME or PRISMORA_PACKAGE_MAINTAINER), when the build left it at
# its default: it names who built the package, not an address the game contacts or opens. The privacy
# page has no placeholder: empty, the game opens the notice it ships (check_privacy_notice).
check_no_placeholder_addresses() {
  local root="$1" build="$2" found allowed
  found="$(grep -raohE '[a-z0-9@./:-]*\.example\b[A-Za-z0-9/._~%?=&#+-]*' "$root" | sort -u || true)"
  allowed="$(sed -n "s/^PRISMORA_PACKAGE_MAINTAINER:STRING=//p" "$build/CMakeCache.txt" |
    grep -oE '[a-z0-9@./:-]*\.example\b[A-Za-z0-9/._~%?=&#+-]*' || true)"
  [ -z "$allowed" ] || found="$(grep -vxF "$allowed" <<<"$found" || true)"
  [ -z "$found" ] || fail "placeholder addresses installed: $found"
}

# Without a publisher's privacy page the installed data holds the game's own notice in both languages.
check_privacy_notice() {
  local data="$1" build="$2" language
  [ -z "$(sed -n "s/^PRISMORA_PRIVACY_POLICY_URL:STRING=//p" "$build/CMakeCache.txt")" ] || return 0
  for language in en ru; do
    grep -qF "<html lang=\"$language\">" "$data/content/privacy/privacy.$language.html" 2>/dev/null ||
      fail "the shipped privacy notice privacy.$language.html is missing from $data/content/privacy"
  done
}

# Under Xvfb the game's window has the desktop id as its class and the shipped icon, so a dock matches
# it to the desktop entry and shows the game's picture.
check_window_identity() {
  local root="$1"
  cat >"$HARNESS/window-probe" <<'PROBE'
#!/usr/bin/env bash
"$1" --data-dir "$2" --frames 600 --realtime >"$3" 2>&1 &
game=$!
for _ in $(seq 100); do
  window="$(xwininfo -root -tree 2>/dev/null | awk '/"Prismora"/ { print $1; exit }')"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] && xprop -id "$window" WM_CLASS _NET_WM_ICON | head -c 300
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
exit 0
PROBE
  chmod +x "$HARNESS/window-probe"
  (cd "$ELSEWHERE" && env -u DISPLAY -u SDL_VIDEODRIVER xvfb-run -a "$HARNESS/window-probe" "$root/games/prismora" \
    "$HARNESS/window-data" "$HARNESS/window.log") >"$HARNESS/window-props" 2>&1 || true
  grep -qF 'WM_CLASS(STRING) = "com.prismora.game", "com.prismora.game"' "$HARNESS/window-props" ||
    fail "the window's class is not the desktop id: $(cat "$HARNESS/window-props") $(tail -n 5 "$HARNESS/window.log")"
  grep -qF 'Icon (128 x 128)' "$HARNESS/window-props" || fail "the window has no icon: $(cat "$HARNESS/window-props")"
}

# The bash completion offers what the installed programs' help names: options, commands and values.
check_completion() {
  local root="$1" got
  got="$(PATH="$root/games:$PATH" bash -c '
    source "$1/share/bash-completion/completions/prismora-content"
    complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _prismora_complete; echo "${COMPREPLY[*]}"; }
    complete_words prismora --data-d
    complete_words prismora --language ""
    complete_words prismora-content ""
    complete_words prismora-content nrbf ""
    complete_words prismora-content publish /tmp --ver' _ "$root")"
  [ "$got" = "--data-dir
en ru
nrbf build index publish serve make-puzzle
decode encode roundtrip md5 bench
--version" ] || fail "bash completion offers: $got"
}

# A puzzle file (.prismora) is a type of its own with its icon, and the desktop entry opens it: the
# installed MIME package and desktop entry, run through update-mime-database and update-desktop-database
# in a folder of their own (as the packages' triggers do), make gio name the type and the icon of a file.
check_puzzle_file_type() {
  local root="$1" id=com.prismora.game type=application/x-prismora-puzzle share="$HARNESS/mime-share" got size
  local desktop="$root/share/applications/$id.desktop" package="$root/share/mime/packages/$id.xml"
  [ -f "$package" ] || fail "no MIME package share/mime/packages/$id.xml"
  for size in 16x16 48x48 256x256; do
    [ -f "$root/share/icons/hicolor/$size/mimetypes/application-x-prismora-puzzle.png" ] ||
      fail "no $size icon for $type"
  done
  grep -qxF "MimeType=$type;" "$desktop" || fail "the desktop entry does not open $type"
  grep -qxF 'Exec=prismora %f' "$desktop" || fail "the desktop entry does not pass the file: $(grep ^Exec "$desktop")"
  if ! command -v update-mime-database >/dev/null || ! command -v gio >/dev/null; then
    echo "check_puzzle_file_type: the MIME database is not checked: update-mime-database or gio is missing" >&2
    return 0
  fi
  rm -rf "$share"
  mkdir -p "$share/mime/packages" "$share/applications"
  cp "$package" "$share/mime/packages/"
  cp "$desktop" "$share/applications/"
  update-mime-database "$share/mime" >"$HARNESS/mime.log" 2>&1 ||
    fail "update-mime-database refuses $package: $(cat "$HARNESS/mime.log")"
  printf 'PK\003\004' >"$HARNESS/shared.prismora"
  got="$(XDG_DATA_HOME="$HARNESS/no-data-home" XDG_DATA_DIRS="$share:/usr/share" \
    gio info -a standard::content-type,standard::icon "$HARNESS/shared.prismora" 2>&1)"
  grep -qF "standard::content-type: $type" <<<"$got" || fail "gio does not see a puzzle file: $got"
  grep -qF "application-x-prismora-puzzle" <<<"$got" || fail "gio gives a puzzle file no icon of its own: $got"
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$share/applications" || fail "update-desktop-database refuses $desktop"
    grep -qxF "$type=$id.desktop;" "$share/applications/mimeinfo.cache" ||
      fail "the desktop entry is not registered for $type: $(cat "$share/applications/mimeinfo.cache")"
  fi
}
