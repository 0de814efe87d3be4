#!/usr/bin/env bash
# Waits while another program holds the package manager's lock (an automatic update running,
# a software centre installing), saying so on standard error, so that install-deps.sh does not
# stop at once with apt-get's "Could not get lock". Ends with status 0 once the locks are free,
# 1 when they are still held after the longest wait (TUNDRELIX_PACKAGE_LOCK_WAIT seconds, by
# default 600). TUNDRELIX_PACKAGE_LOCKS (paths separated by spaces) replaces the locks looked
# at, for the test of this script.
set -uo pipefail
longest=${TUNDRELIX_PACKAGE_LOCK_WAIT:-600}
read -r -a locks <<< "${TUNDRELIX_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

# The command and process id holding one of the locks, nothing when none is held.
holder() {
  lslocks --noheadings --raw --output COMMAND,PID,PATH 2>/dev/null |
    awk -v paths="${locks[*]}" 'BEGIN { n = split(paths, p, " "); for (i = 1; i <= n; i++) wanted[p[i]] = 1 }
                                ($3 in wanted) { print $1 " (process " $2 ")"; exit }'
}

waited=0
while busy=$(holder) && [ -n "$busy" ]; do
  if [ "$waited" -eq 0 ]; then
    echo "$(basename "$0"): the package manager is busy: $busy holds its lock; waiting for it (at most $longest s)" >&2
  fi
  if [ "$waited" -ge "$longest" ]; then
    echo "$(basename "$0"): the package manager is still busy after $waited s: $busy holds its lock; try again later" >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
done
[ "$waited" -gt 0 ] && echo "$(basename "$0"): the package manager is free after $waited s; going on" >&2
exit 0
