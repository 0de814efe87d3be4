#!/usr/bin/env bash
# The scoreboard's figures, for scripts/bench.sh (which passes its build folder and a file
# for the results) or alone:
#   - verified submissions per second, with one verifier and with one per core: a fresh
#     board (SQLite, then PostgreSQL) is sent the same recorded games, each a different file,
#     by concurrent clients, and every one must come back 201;
#   - the latency (median and 99th percentile) of GET /api/v1/scores?limit=100 with 50
#     concurrent clients (wrk, 5 s, loopback only) on the board those games filled.
# The PostgreSQL server is one of its own: initdb in a scratch folder, a unix socket there and
# no TCP port, run as "nobody" when this runs as root.
#   scripts/board-bench.sh BUILD_FOLDER RESULTS_FILE [GAMES]
set -euo pipefail
build=$1
out=$2
games=${3:-200}
bin=$build/bin
work=$(mktemp -d)
# The PostgreSQL server runs as "nobody", which must reach its folder inside.
chmod 711 "$work"
board_pid=""
pg_running=""
as_owner=()
pg=/usr/lib/postgresql/15/bin
cleanup() {
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null || true
  [ -n "$pg_running" ] && "${as_owner[@]}" "$pg/pg_ctl" -D "$work/pg/cluster" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
: >"$out"

mkdir -p "$work/games"
"$bin/bench_BoardGames" "$work/games" "$games" >"$work/games.txt"

# Starts a board on a free port with the given options; sets board_pid and port.
start_board() {
  "$bin/tundrelix-board" serve --port 0 --submissions-per-minute 0 "$@" >"$work/board.log" 2>&1 &
  board_pid=$!
  port=""
  for _ in $(seq 1 200); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/board.log")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "the board did not start: $(cat "$work/board.log")" >&2
  exit 1
}
stop_board() {
  kill "$board_pid"
  wait "$board_pid" || true
  board_pid=""
}

# Every game sent once by `clients` concurrent senders; prints the games per second.
send_all() {
  python3 - "$port" "$1" "$work/games" <<'PYTHON'
import concurrent.futures, os, sys, time, urllib.request
port, clients, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
files = sorted(os.listdir(folder))
def send(name):
    body = open(os.path.join(folder, name), "rb").read()
    request = urllib.request.Request("http://127.0.0.1:%d/api/v1/scores?name=%s" % (port, name[:-7]), data=body,
                                     method="POST", headers={"Content-Type": "application/octet-stream"})
    with urllib.request.urlopen(request, timeout=120) as answer:
        return answer.status
start = time.monotonic()
with concurrent.futures.ThreadPoolExecutor(clients) as pool:
    statuses = list(pool.map(send, files))
seconds = time.monotonic() - start
if any(s != 201 for s in statuses):
    sys.exit("not every game was taken: %s" % statuses)
print("%.1f" % (len(files) / seconds))
PYTHON
}

# The median and 99th percentile of the ranking's latency in ms, from wrk's own table.
ranking_latency() {
  wrk -t 4 -c 50 -d 5s --timeout 10s --latency "http://127.0.0.1:$port/api/v1/scores?limit=100" >"$work/wrk.txt"
  python3 - "$work/wrk.txt" <<'PYTHON'
import re, sys
text = open(sys.argv[1]).read()
def ms(percent):
    m = re.search(r"^\s*%s%%\s+([0-9.]+)(us|ms|s)\s*$" % re.escape(percent), text, re.M)
    value, unit = float(m.group(1)), m.group(2)
    return value * {"us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
requests = re.search(r"Requests/sec:\s+([0-9.]+)", text).group(1)
print("%.2f %.2f %s" % (ms("50"), ms("99"), requests))
PYTHON
}

cores=$(nproc)
measure() {  # kind, storage options...
  local kind=$1
  shift
  start_board "$@" --verify-workers 1
  echo "RESULT $kind.one_core $(send_all 4)" >>"$out"
  stop_board
  reset_storage "$kind"
  start_board "$@" --verify-workers "$cores"
  echo "RESULT $kind.all_cores $(send_all $((2 * cores)))" >>"$out"
  echo "RESULT $kind.ranking $(ranking_latency)" >>"$out"
  stop_board
}
reset_storage() {
  if [ "$1" = sqlite ]; then
    rm -rf "$work/sqlite"
    mkdir -p "$work/sqlite"
  else
    "${as_owner[@]}" "$pg/psql" -q -h "$work/pg" -p 5432 -U board -d postgres \
      -c "DROP DATABASE IF EXISTS bench" -c "CREATE DATABASE bench" >/dev/null
  fi
}

echo "RESULT cores $cores" >>"$out"
echo "RESULT games $games $(awk '{u += $2} END {printf "%.0f", u / NR / 60}' "$work/games.txt")" >>"$out"
reset_storage sqlite
measure sqlite --data "$work/sqlite"

mkdir -p "$work/pg"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work/pg"
  as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
"${as_owner[@]}" "$pg/initdb" -D "$work/pg/cluster" -U board --auth=trust -E UTF8 >"$work/pg/initdb.log" 2>&1
"${as_owner[@]}" "$pg/pg_ctl" -D "$work/pg/cluster" -l "$work/pg/server.log" -w \
  -o "-k $work/pg -c listen_addresses= -p 5432 -c max_connections=40" start >/dev/null
pg_running=1
reset_storage postgresql
measure postgresql --database "postgresql:///bench?host=$work/pg&port=5432&user=board"
