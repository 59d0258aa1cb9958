#!/usr/bin/env bash
# The memory a headless script takes: the peak resident size (VmHWM) of `klok94 --headless` on
# scripts of nearly 16 MB (the most it reads) made of one short line over and over, beside a
# script of one line. The script is read whole and parsed before it runs; the peak should stay
# a small multiple of the script's size whatever its lines.
#   bench/script_memory.sh path/to/klok94
set -u
binary=$(realpath "${1:?usage: $0 path/to/klok94}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

python3 - "$binary" <<'PY'
import os, subprocess, sys, time
binary = sys.argv[1]
limit = 16 * 1024 * 1024

def peak_of(pid):
    """The process's high-water mark of resident memory in bytes, read until it ends (it only
    grows, so the last reading is the peak, to within the last millisecond of the run)."""
    peak = 0
    while True:
        try:
            with open(f"/proc/{pid}/status") as status:
                for field in status:
                    if field.startswith("VmHWM:"):
                        peak = max(peak, int(field.split()[1]) * 1024)
        except OSError:
            pass
        if os.waitpid(pid, os.WNOHANG) != (0, 0):
            return peak
        time.sleep(0.001)

lines = (("keys a", "keys a\n"), ("keys and a long line of them", "keys abcdefghijklmnopqrstuvwxyz\n"),
         ("wait 0", "wait 0\n"), ("quit", "quit\n"), ("blank lines", "\n"))
for label, line in (("one line", None),) + lines:
    with open("script", "w") as f:
        f.write("wait 1\n" if line is None else line * (limit // len(line)))
    size = os.path.getsize("script")
    start = time.perf_counter()
    child = subprocess.Popen([binary, "--headless", "script"], stdout=subprocess.DEVNULL)
    peak = peak_of(child.pid)
    seconds = time.perf_counter() - start
    ratio = "" if line is None else f", {peak / size:4.1f} times the script"
    print(f"{label:28} {size / 2**20:4.1f} MB: peak {peak / 2**20:5.1f} MB{ratio}, {seconds:.2f} s")
PY
