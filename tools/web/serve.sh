#!/usr/bin/env bash
# make web-serve: serves build/web on 127.0.0.1, or with HOST=0.0.0.0 on the local network (and
# prints the address to open on a phone on the same network).
set -euo pipefail
cd "$(dirname "$0")/../../build/web"
host=${HOST:-127.0.0.1}
port=${PORT:-8080}
ip=$host
if [ "$host" = 0.0.0.0 ]; then
  ip=$(hostname -I 2>/dev/null | awk '{print $1}')
  echo "web: on a phone on the same network, open http://${ip:-THIS-MACHINE}:$port/"
fi
# Online play: the page's game looks for a room server on this machine, at the WebSocket port the
# deployment settings name.
ws=$(sed -n 's/.*"webSocketPort": *\([0-9][0-9]*\).*/\1/p' ../../data/deployment.json)
if [ -n "$ws" ]; then
  echo "web: to play online, start a room server the page can reach (make release builds it):"
  echo "       build/release/src/app/village-server --bind $host --port 5055 --ws-port $ws"
  echo "     desktop players join it at ${ip:-THIS-MACHINE}:5055, this page's players at ws://${ip:-THIS-MACHINE}:$ws"
fi
echo "web: serving http://$host:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind "$host" "$port"
