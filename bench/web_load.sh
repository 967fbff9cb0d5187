#!/usr/bin/env bash
# The web server under load, beside nginx serving the same bytes: a release host serves the
# fixture project on 127.0.0.1, nginx-light the body and type of our /getvalue reply and one
# 4 KiB www file; wrk drives both alike (keep-alive, same threads, connections and time), one
# run each per round, at each of the connection counts given. Prints req/s, the ratio to nginx
# (goals: /getvalue >= 0.8x, static >= 0.8x), errors, p50 and p99 latency and the ratio of the p99s
# (goal: ours <= 1.5x nginx's). Needs `scripts/setup bench` (wrk, nginx-light); not part of the
# tests.
#   bench/web_load.sh [seconds] [connections,...] [threads]
# Each measured run follows a warm-up of QM_WRK_WARMUP seconds (2) on the same server and path;
# QM_WEB_ROUNDS (3) rounds alternate the servers and the medians are printed, the ratio being
# that of the two medians of req/s, with the CPU time
# that each server spent per request (cpu-x: nginx's over ours, the ratio free of the machine's
# other load).
# With taskset and at least 2 x threads cores, wrk runs on the first `threads` cores and both
# servers on the next `threads` (nginx with as many workers); QM_WRK_CPUS and QM_WEB_CPUS (taskset
# lists) choose others, "none" for both turns the pinning off.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QM_BUILD:-$root/build/release}"
seconds="${1:-10}"
connection_counts="${2:-1,32,256}"
threads="${3:-2}"
warmup="${QM_WRK_WARMUP:-2}"
rounds="${QM_WEB_ROUNDS:-3}"
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "web_load: $tool is missing (scripts/setup bench)" >&2; exit 2; }
done
wrk_cpus="${QM_WRK_CPUS:-}"
server_cpus="${QM_WEB_CPUS:-}"
if [[ -z "$wrk_cpus$server_cpus" ]] && command -v taskset >/dev/null && ((threads > 0 && $(nproc) >= 2 * threads)); then
  wrk_cpus="0-$((threads - 1))"
  server_cpus="$threads-$((2 * threads - 1))"
fi
# The command prefixes that pin to those cores (taskset execs what it runs: $! stays the server).
pin_wrk=()
pin_servers=()
[[ -n "$wrk_cpus" && "$wrk_cpus" != none ]] && pin_wrk=(taskset -c "$wrk_cpus")
[[ -n "$server_cpus" && "$server_cpus" != none ]] && pin_servers=(taskset -c "$server_cpus")
# The number of cores of a taskset list ("0-1,4"); empty without one.
core_count() {
  [[ -n "$1" && "$1" != none ]] || return 0
  python3 -c 'import sys; print(sum(int(b) - int(a) + 1 for a, _, b in (p.partition("-") for p in sys.argv[1].split(",")) for b in [b or a]))' "$1"
}
workers="$(core_count "$server_cpus")"
workers="${workers:-$threads}"
cmake --build "$build" --target web_browser_host >/dev/null
host_program="$build/tests/browser/web_browser_host"

work="$(mktemp -d)"
host_pid=""
nginx_pid=""
cleanup() {
  [[ -n "$nginx_pid" ]] && kill "$nginx_pid" 2>/dev/null || true
  [[ -n "$host_pid" ]] && kill "$host_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

project="$work/project"
cp -r "$root/tests/fixtures/project" "$project"
cp "$root/tests/fixtures/browser/Plant.svg" "$project/picture/Plant.svg"
python3 -c 'import sys; sys.stdout.write(("<p>" + "x" * 4089 + "</p>")[:4096])' >"$project/www/load.html"

ours="$(free_port)"
mkfifo "$work/host.in"
"${pin_servers[@]}" "$host_program" "$project/Demo.qmrp" "$ours" <"$work/host.in" >"$work/host.out" 2>&1 &
host_pid=$!
exec 3>"$work/host.in"
for _ in $(seq 1 600); do
  grep -q ready "$work/host.out" 2>/dev/null && break
  kill -0 "$host_pid" 2>/dev/null || { cat "$work/host.out" >&2; exit 1; }
  sleep 0.1
done
grep -q ready "$work/host.out" || { echo "web_load: the host did not start" >&2; exit 1; }

value_path="/getvalue?page=Plant.svg&variable=temp"
static_path="/www/load.html"
mkdir -p "$work/nginx/www" "$work/nginx/logs"
curl -s "http://127.0.0.1:$ours$value_path" >"$work/nginx/getvalue.json"
cp "$project/www/load.html" "$work/nginx/www/load.html"
theirs="$(free_port)"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $workers;
error_log $work/nginx/logs/error.log;
pid $work/nginx/nginx.pid;
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_requests 1000000;
  types { text/html html; }
  server {
    listen 127.0.0.1:$theirs;
    location = /getvalue {
      default_type "application/json; charset=UTF-8";
      alias $work/nginx/getvalue.json;
    }
    location /www/ { root $work/nginx; }
  }
}
CONF
# nginx reads as its worker user.
chmod -R a+rX "$work"
"${pin_servers[@]}" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
for _ in $(seq 1 100); do
  curl -s -o /dev/null "http://127.0.0.1:$theirs$static_path" && break
  sleep 0.1
done

# The CPU time (clock ticks) that the processes have used so far.
cpu_ticks() {
  local total=0 pid
  for pid in "$@"; do
    [[ -r "/proc/$pid/stat" ]] || continue
    # utime and stime, counted after the command name (which may hold blanks).
    total=$((total + $(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')))
  done
  echo "$total"
}

# One wrk run after a warm-up: "req/s errors p50 p99 cpu-microseconds-per-request" of the
# server processes given after the URL.
measure() {
  local url="$1" out
  shift
  # wrk needs a connection for each of its threads.
  local t=$((threads < connections ? threads : connections))
  if ((warmup > 0)); then
    "${pin_wrk[@]}" wrk -t"$t" -c"$connections" -d"${warmup}s" "$url" >/dev/null
  fi
  local before after
  before="$(cpu_ticks "$@")"
  out="$("${pin_wrk[@]}" wrk -t"$t" -c"$connections" -d"${seconds}s" --latency "$url")"
  after="$(cpu_ticks "$@")"
  [[ -n "${QM_WRK_VERBOSE:-}" ]] && echo "$out" >&2
  local rate errors p50 p99 requests
  rate="$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")"
  requests="$(awk '/requests in/ {print $1}' <<<"$out")"
  errors="$(awk '/Socket errors:/ {gsub(",", ""); s=$4+$6+$8+$10} /Non-2xx/ {n=$5} END {print s+n+0}' <<<"$out")"
  p50="$(awk '$1 == "50%" {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  local cpu
  cpu="$(python3 -c "print(f'{($after - $before) / $(getconf CLK_TCK) / max($requests, 1) * 1e6:.1f}')")"
  echo "$rate $errors $p50 $p99 $cpu"
}

# A wrk latency ("850.00us", "12.34ms", "1.20s") in milliseconds.
to_ms() {
  python3 -c 'import sys; v = sys.argv[1]; n = v.rstrip("mus"); print(float(n) * {"us": 1e-3, "ms": 1, "s": 1e3}[v[len(n):]])' "$1"
}

# The median of the numbers given.
median() {
  python3 -c 'import statistics, sys; print(statistics.median(float(v) for v in sys.argv[1:]))' "$@"
}

for connections in ${connection_counts//,/ }; do
echo "wrk: $threads threads, $connections connections, ${seconds} s after ${warmup} s, $rounds rounds; cores: wrk ${wrk_cpus:-any}, servers ${server_cpus:-any} (nginx $workers workers)"
printf '%-10s %10s %10s %7s %6s %7s %9s %9s %9s %9s %7s %9s %9s %6s\n' path ours nginx ratio goal \
  errors p50-ours p50-nginx p99-ours p99-nginx p99-x cpu-ours cpu-nginx cpu-x
for row in "getvalue $value_path 0.8" "static $static_path 0.8"; do
  read -r name path goal <<<"$row"
  our_rates=() nginx_rates=() our_p50s=() nginx_p50s=() our_p99s=() nginx_p99s=() our_cpus=()
  nginx_cpus=()
  errors=0
  # Rounds alternate the two servers, so that a change of the machine's load falls on both.
  for ((round = 0; round < rounds; ++round)); do
    read -r our_rate our_errors our_p50 our_p99 our_cpu <<<"$(measure "http://127.0.0.1:$ours$path" "$host_pid")"
    read -r nginx_rate nginx_errors nginx_p50 nginx_p99 nginx_cpu <<<"$(measure "http://127.0.0.1:$theirs$path" \
      "$nginx_pid" $(pgrep -P "$nginx_pid"))"
    our_rates+=("$our_rate") nginx_rates+=("$nginx_rate")
    our_p50s+=("$(to_ms "$our_p50")") nginx_p50s+=("$(to_ms "$nginx_p50")")
    our_p99s+=("$(to_ms "$our_p99")") nginx_p99s+=("$(to_ms "$nginx_p99")")
    our_cpus+=("$our_cpu") nginx_cpus+=("$nginx_cpu")
    errors=$((errors + our_errors + nginx_errors))
  done
  our_median="$(median "${our_rates[@]}")"
  nginx_median="$(median "${nginx_rates[@]}")"
  our_p99="$(median "${our_p99s[@]}")"
  nginx_p99="$(median "${nginx_p99s[@]}")"
  printf '%-10s %10.0f %10.0f %6.2fx %5sx %7s %7.2fms %7.2fms %7.2fms %7.2fms %6.2fx %7.1fus %7.1fus %5.2fx\n' \
    "$name" "$our_median" "$nginx_median" "$(python3 -c "print($our_median / $nginx_median)")" \
    "$goal" "$errors" "$(median "${our_p50s[@]}")" "$(median "${nginx_p50s[@]}")" "$our_p99" \
    "$nginx_p99" "$(python3 -c "print($our_p99 / max($nginx_p99, 1e-9))")" \
    "$(median "${our_cpus[@]}")" "$(median "${nginx_cpus[@]}")" \
    "$(python3 -c "print($(median "${nginx_cpus[@]}") / max($(median "${our_cpus[@]}"), 1e-9))")"
done
done
echo quit >&3
