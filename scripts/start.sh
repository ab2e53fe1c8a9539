#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. When no database has been chosen yet
# (no database.ini beside the program), a demo database is prepared and chosen first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bin="$PWD/build/bin"
if [ ! -f "$bin/database.ini" ]; then
  demo="$bin/demo.db"
  if [ ! -f "$demo" ]; then
    "$bin/tarvelo-newdb" "$demo" --user admin --password admin --demo
  fi
  printf '%s\r\n' "$demo" > "$bin/database.ini"
  echo "Demo database: $demo (user: admin, password: admin)"
fi
# Without a display Qt stops with a message about its "xcb" plugin; say what to do instead.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'END'
start.sh: the program is built, but this session has no display to show it on (DISPLAY is not
set). Start it from the machine's desktop, or over "ssh -X", with:
  build/bin/tarvelo
On a machine without a screen, show it to a VNC viewer on port 5900 instead (it asks no
password: reach it through an ssh tunnel, ssh -L 5900:localhost:5900):
  QT_QPA_PLATFORM=vnc build/bin/tarvelo
END
  exit 1
fi
exec "$bin/tarvelo"
