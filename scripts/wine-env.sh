# Sourced by the scripts that run Windows programs under Wine: one private,
# throw-away Wine prefix, made once (the first start takes a while) and
# removed on the way out. No dialogs: no Mono/Gecko offers, no debugger on a
# crash, and no display for console programs unless the caller gives one.
#   qv_wine_up      makes $WINEPREFIX (a new temporary folder) and exports it
#   qv_wine_down    stops its wineserver and removes it
#   QV_WINE         the wine64 loader
QV_WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

qv_wine_up() {
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine.XXXXXX")
  export WINEPREFIX
  DISPLAY= "$QV_WINE" wineboot -i >/dev/null 2>&1
  # A crashing program leaves its backtrace in the log, with no dialog.
  DISPLAY= "$QV_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
    /d 0 /f >/dev/null 2>&1 || true
  # Keep one wineserver for the whole run instead of one per program.
  wineserver -p >/dev/null 2>&1 || true
}

qv_wine_down() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  unset WINEPREFIX
}
