# Shared pieces of the Xvfb tests, sourced by xvfb_*.sh.

# Exits 77 (CTest's skip) where a needed tool is missing or Xvfb cannot
# start here; the tests skip only then.
xvfb_preflight() {
  local tool
  for tool in xvfb-run Xvfb xdotool xauth "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (tools/install-deps.sh installs xvfb, xdotool and xauth)"
      exit 77
    fi
  done
  if ! timeout 30 xvfb-run -a -n "$(xvfb_first_display)" true >/dev/null 2>&1; then
    echo "SKIP: Xvfb cannot start on this machine"
    exit 77
  fi
}

# The server number xvfb-run -a starts its search at: a random one, so that
# the Xvfb tests of several builds on one machine (each run one at a time by
# its own CTest) seldom reach for the same display at the same moment.
xvfb_first_display() {
  echo $((100 + RANDOM % 800))
}

# Copies the built program and its runtime folders into a folder of its own,
# so a run never writes beside the build.
copy_program() {
  local exe=$1 dest=$2
  mkdir -p "$dest"
  cp "$exe" "$dest/"
  cp -r "$(dirname "$exe")"/icons "$(dirname "$exe")"/config "$(dirname "$exe")"/doc "$dest/"
}

# The first visible window of that name at least that wide (the splash
# screen is narrower), waiting up to $3 seconds while $pid runs. Polled: a
# one-shot "xdotool search --sync" stops at the X error it meets when a
# window closes while it walks the tree. The caller defines fail.
find_window() {
  local name=$1 minwidth=$2 deadline=$((SECONDS + $3)) id width
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended early"
    for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
      width=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
      if [ -n "$width" ] && [ "$width" -ge "$minwidth" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}

# The probes write their state as "key=value" lines into $tmp/state.txt.
probe_fail() {
  echo "FAIL: $*"
  echo "--- state:"
  cat "$tmp/state.txt" 2>/dev/null || true
  echo "--- output of the probe:"
  cat "$tmp/out.txt"
  kill "$pid" 2>/dev/null || true
  exit 1
}

# Waits up to 10 s until the state file holds every given line.
expect_state() {
  local deadline=$((SECONDS + 10)) line ok
  while ((SECONDS < deadline)); do
    ok=1
    for line in "$@"; do
      grep -qxF -- "$line" "$tmp/state.txt" 2>/dev/null || { ok=0; break; }
    done
    [ "$ok" = 1 ] && return 0
    sleep 0.05
  done
  probe_fail "expected: $*"
}
