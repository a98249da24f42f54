#!/usr/bin/env bash
# tools/netPair.sh QUESSA SERVER_TEST CLIENT_TEST: runs two engine processes
# on the loopback interface, each in a copy of the current folder (so their
# compiled scripts and logs never meet), the server first. Both get a free
# UDP port as their third argument. Prints both outputs and "PAIR PASSED"
# when both tests passed.
set -u
# Each process runs through the runner that reports a bad exit status.
checked=$(cd "$(dirname "$0")" && pwd)/runChecked.sh
quessa=$1
server=$2
client=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
for side in server client; do
  mkdir -p "$work/$side/run"
  cp -r . "$work/$side/game"
done
(cd "$work/server/game" && QUESSA_RUNTIME_DIR="$work/server/run" "$checked" "$quessa" main.cs "$server" "$port" >"$work/server.out" 2>&1) &
serverPid=$!
(cd "$work/client/game" && QUESSA_RUNTIME_DIR="$work/client/run" "$checked" "$quessa" main.cs "$client" "$port" >"$work/client.out" 2>&1)
wait "$serverPid"
echo "--- server"
cat "$work/server.out"
echo "--- client"
cat "$work/client.out"
if grep -q "ALL [0-9]* CHECKS PASSED" "$work/server.out" && grep -q "ALL [0-9]* CHECKS PASSED" "$work/client.out"; then
  echo "PAIR PASSED"
fi
