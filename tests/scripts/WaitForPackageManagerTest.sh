#!/usr/bin/env bash
# scripts/wait-for-package-manager.sh against a lock of its own that another process holds as
# the package manager holds its lock (an fcntl lock): with the lock free it goes on at once
# and says nothing; held for a while, it says who holds it, waits until it is free and goes
# on; held longer than its longest wait, it gives up with status 1 and says so. Each run is
# bounded in time, so a wait that never ends fails the test.
set -uo pipefail
script="$1/wait-for-package-manager.sh"
folder=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$folder"' EXIT
lock="$folder/lock-frontend"
touch "$lock"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Holds the lock for $1 seconds in the background, once the lock is taken.
hold() {
  python3 -c "
import fcntl, sys, time
f = open(sys.argv[1], 'w'); fcntl.lockf(f, fcntl.LOCK_EX); open(sys.argv[1] + '.held', 'w').close()
time.sleep(float(sys.argv[2]))" "$lock" "$1" &
  for _ in $(seq 100); do [ -e "$lock.held" ] && return; sleep 0.05; done
  fail "the lock was never taken"
}

run() {  # longest wait, then the seconds the run may take at most
  local start=$SECONDS
  said=$(TUNDRELIX_PACKAGE_LOCKS="$folder/other $lock" TUNDRELIX_PACKAGE_LOCK_WAIT=$1 timeout "$2" bash "$script" 2>&1)
  status=$?
  took=$((SECONDS - start))
}

# Free: at once, silent.
run 30 5
[ "$status" -eq 0 ] || fail "free lock: status $status"
[ -z "$said" ] || fail "free lock: said \"$said\""

# Held for 3 s: waits, says who holds it, then goes on.
hold 3
run 30 20
[ "$status" -eq 0 ] || fail "held lock: status $status ($said)"
[ "$took" -ge 2 ] || fail "held lock: went on after $took s, before the lock was free"
grep -q "the package manager is busy: python3 (process [0-9]*) holds its lock; waiting for it (at most 30 s)" <<< "$said" ||
  fail "held lock: said \"$said\""
grep -q "the package manager is free after [0-9]* s; going on" <<< "$said" || fail "held lock: said \"$said\""
wait
rm -f "$lock.held"

# Held for longer than the longest wait: gives up, saying so.
hold 30
run 2 15
[ "$status" -eq 1 ] || fail "lock held too long: status $status ($said)"
grep -q "still busy after [0-9]* s: python3 (process [0-9]*) holds its lock; try again later" <<< "$said" ||
  fail "lock held too long: said \"$said\""

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
