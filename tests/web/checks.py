"""The browser tests' one way to report: a line per check, and the failures kept
for the exit status."""

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
