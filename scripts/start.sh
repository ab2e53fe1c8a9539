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
exec "$bin/tarvelo"
