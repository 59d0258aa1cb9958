"""The checks of tests/e2e/zones.sh, which says what they are and runs them in a folder of
their own."""
import datetime, os, shutil, subprocess, sys, time, zoneinfo

from checks import check, finish

bin, faketime = sys.argv[1], sys.argv[2]
swap_only = sys.argv[3:] == ["--zone-swap"]

def at(moment):
    """--json --at's line for a local date and time."""
    return subprocess.run([bin, "--json", "--at", moment.strftime("%m-%d-%Y %H:%M:%S")], capture_output=True,
                          text=True, env=dict(os.environ, TZ="UTC")).stdout

def named(lines, moments):
    """Each line as the local time whose --at line it is, or '?'."""
    table = {at(m): m.strftime("%H:%M:%S") for m in moments}
    return [table.get(line, "?") for line in lines]

def seconds(start, count):
    return [start + datetime.timedelta(seconds=k) for k in range(count)]

def read(process, count, timeout=20):
    lines, until = [], time.monotonic() + timeout
    while len(lines) < count and time.monotonic() < until:
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line)
    return lines

def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

# The zone changed under a long run: in a private mount namespace, New York's zone and then
# Tokyo's are put where /etc/localtime points (TZ unset, as on a machine whose zone is set).
def zone_swap():
    target = os.path.realpath("/etc/localtime")
    for zone in ("America/New_York", "Asia/Tokyo"):
        shutil.copy(os.path.join("/usr/share/zoneinfo", zone), os.path.basename(zone))
    def bind(zone):
        return subprocess.run(["mount", "--bind", os.path.abspath(zone), target], capture_output=True).returncode == 0
    if not bind("New_York"):
        return None
    env = {k: v for k, v in os.environ.items() if k not in ("TZ", "KLOK94_START")}
    p = subprocess.Popen([bin, "--print", "--follow", "--json"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True, env=env)
    first = read(p, 2)
    first_read = time.time()
    bind("Tokyo")
    swapped = time.time()
    later = read(p, 3)
    stop(p)
    def local(zone, t):
        return datetime.datetime.fromtimestamp(int(t), zoneinfo.ZoneInfo(zone)).replace(tzinfo=None)
    def moments(zone, t):
        return seconds(local(zone, t) - datetime.timedelta(seconds=3), 6)
    ny = named(first, moments("America/New_York", first_read))
    tokyo = named(later[1:], moments("Asia/Tokyo", swapped + 2))
    return ny, tokyo

if swap_only:
    result = zone_swap()
    print(repr(result))
    sys.exit(0 if result else 3)

def faked_clock():
    # The clock under libfaketime: an offset from the real time, read from a file at every reading
    # so that the test can set the clock back under the run.
    stamp = os.path.abspath("faketime")

    def set_clock(utc):
        with open(stamp + ".new", "w") as f:
            f.write("%+.3fs\n" % (utc.timestamp() - time.time()))
        os.replace(stamp + ".new", stamp)

    def follow_faked(zone):
        env = dict(os.environ, TZ=zone, LD_PRELOAD=faketime, FAKETIME_TIMESTAMP_FILE=stamp, FAKETIME_NO_CACHE="1",
                   FAKETIME_DONT_FAKE_MONOTONIC="1")
        return subprocess.Popen([bin, "--print", "--follow", "--json"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, env=env)

    utc = datetime.timezone.utc
    # 2027-11-07 in New York: 01:59:59 EDT is followed by 01:00:00 EST (06:00:00 UTC).
    set_clock(datetime.datetime(2027, 11, 7, 5, 59, 56, 500000, tzinfo=utc))
    p = follow_faked("America/New_York")
    lines = read(p, 7)
    stop(p)
    day = datetime.datetime(2027, 11, 7)
    names = named(lines, seconds(day.replace(hour=1, minute=59, second=50), 10) + seconds(day.replace(hour=1), 10))
    expected = ["01:59:56", "01:59:57", "01:59:58", "01:59:59", "01:00:00", "01:00:01", "01:00:02"]
    check("at the fall-back every second of local time has its line, 01:00:00 EST's included",
          names == expected, names)

    # A real set-back by an hour: the lines go on from the time it is then, a second apart.
    set_clock(datetime.datetime(2027, 1, 15, 17, 0, 0, 500000, tzinfo=utc))
    p = follow_faked("UTC")
    before = read(p, 2)
    set_clock(datetime.datetime(2027, 1, 15, 16, 0, 2, 500000, tzinfo=utc))
    after, arrivals = [], []
    for _ in range(3):
        after += read(p, 1)
        arrivals.append(time.monotonic())
    stop(p)
    names = named(before + after, seconds(datetime.datetime(2027, 1, 15, 17, 0, 0), 6)
                  + seconds(datetime.datetime(2027, 1, 15, 16, 0, 0), 10))
    gaps = [b - a for a, b in zip(arrivals, arrivals[1:])]
    check("after a real set-back the lines go on from the time it is then",
          names[:2] == ["17:00:00", "17:00:01"] and len(names) == 5 and "?" not in names[2:]
          and names[2] >= "16:00:01" and names[2] <= "16:00:04"
          and [n[-2:] for n in names[3:]] == ["%02d" % (int(names[2][-2:]) + k) for k in (1, 2)], names)
    check("after a real set-back the lines come a second apart", all(0.6 < g < 1.4 for g in gaps), gaps)

faked_clock()
r = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable, __file__, bin, faketime,
                    "--zone-swap"], capture_output=True, text=True)
if r.returncode == 0:
    ny, tokyo = eval(r.stdout)
    check("before the swap the lines are New York's", "?" not in ny and len(ny) == 2, ny)
    check("after the swap the lines are Tokyo's", "?" not in tokyo and len(tokyo) == 2, tokyo)
else:
    print("skipped the zone swap: no private mount namespace here (%s)" % (r.stdout + r.stderr).strip())
finish()
