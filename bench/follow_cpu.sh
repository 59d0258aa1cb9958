#!/usr/bin/env bash
# What a status bar's figure costs a second, two ways, each over SECONDS (default 30) with its
# output read through a pipe as a status bar reads it:
#   - `klok94 --print --follow`, one process writing a line a second: its CPU (the scheduler's
#     nanosecond count, /proc/PID/schedstat) and its wake-ups (context switches) while it runs,
#     start-up left out;
#   - `klok94 --print` started every second, as a bar with an interval of 1 runs it: the CPU of
#     each run, start-up to exit (its rusage), and its context switches.
# Each as CPU seconds per hour and wake-ups a second. The machine may be shared: run it more
# than once and take the median.
#   bench/follow_cpu.sh path/to/klok94 [SECONDS]
set -u
binary=$(realpath "${1:?usage: $0 path/to/klok94 [SECONDS]}")
seconds=${2:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

python3 - "$binary" "$seconds" <<'PY'
import os, signal, subprocess, sys, threading, time

binary, seconds = sys.argv[1], float(sys.argv[2])
settle = 2.0  # start-up and the first line are left out of --follow's figures

def schedstat_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])

def switches(pid):
    total = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                total += int(line.split()[1])
    return total

def report(name, cpu_seconds, wakeups, span, extra=""):
    print(f"{name}: {cpu_seconds / span * 3600:.2f} s CPU per hour ({cpu_seconds / span * 1e6:.0f} us a second), "
          f"{wakeups / span:.1f} wake-ups a second{extra}")

# One process, a line a second.
follow = subprocess.Popen([binary, "--print", "--follow"], stdout=subprocess.PIPE, text=True)
lines = []
reader = threading.Thread(target=lambda: lines.extend(follow.stdout), daemon=True)
reader.start()
time.sleep(settle)
cpu0, wake0, t0 = schedstat_ns(follow.pid), switches(follow.pid), time.monotonic()
time.sleep(seconds)
cpu1, wake1, t1 = schedstat_ns(follow.pid), switches(follow.pid), time.monotonic()
follow.send_signal(signal.SIGTERM)
status = follow.wait()
reader.join(timeout=5)
report("klok94 --print --follow", (cpu1 - cpu0) / 1e9, wake1 - wake0, t1 - t0,
       f" ({len(lines)} lines in {settle + seconds:.0f} s, exit {status})")

# A process a second, started on the second as the bar's timer does.
cpu, wakeups, runs = 0.0, 0, 0
t0 = time.monotonic()
while time.monotonic() - t0 < seconds:
    run = subprocess.Popen([binary, "--print"], stdout=subprocess.PIPE)
    run.stdout.read()
    run.stdout.close()
    _, _, usage = os.wait4(run.pid, 0)  # reaped here, for its rusage
    run.returncode = 0
    cpu += usage.ru_utime + usage.ru_stime
    wakeups += usage.ru_nvcsw + usage.ru_nivcsw
    runs += 1
    time.sleep(max(0.0, t0 + runs - time.monotonic()))
span = time.monotonic() - t0
report("klok94 --print every second", cpu, wakeups, span, f" ({runs} runs, each {cpu / runs * 1000:.2f} ms CPU)")
PY
