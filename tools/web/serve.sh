#!/usr/bin/env bash
# make web-serve: serves build/web on 127.0.0.1, or with HOST=0.0.0.0 on the local network (and
# prints the address to open on a phone on the same network).
set -euo pipefail
cd "$(dirname "$0")/../../build/web"
host=${HOST:-127.0.0.1}
port=${PORT:-8080}
if [ "$host" = 0.0.0.0 ]; then
  ip=$(hostname -I 2>/dev/null | awk '{print $1}')
  echo "web: on a phone on the same network, open http://${ip:-THIS-MACHINE}:$port/"
fi
echo "web: serving http://$host:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind "$host" "$port"
