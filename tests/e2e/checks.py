"""What the end-to-end tests written in Python share: each check says "ok" or "FAIL" with its
name (and, when it fails, what was found), and the run's status says whether any failed."""
import sys

failures = 0


def check(name, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + str(detail)), flush=True)
    failures += 0 if ok else 1


def fail(what):
    """What a check needs never came: the check fails, saying so."""
    global failures
    print("FAIL " + what, flush=True)
    failures += 1


def finish():
    sys.exit(1 if failures else 0)
