#!/usr/bin/env python3
"""Memory across scene changes with every frame drawn: the headless player goes main menu ->
patient selection -> room -> main menu (the back key) again and again with --draw-every-frame,
and the maximum resident memory of a run of N scene changes is compared with that of the first
20. The goal: 400 scene changes stay within 10 MB of 20.

  bench/scene-changes-memory.py [--binary PATH] [--changes N ...] [--seed S]

Each run is a process of its own, so its maximum resident set is the most it ever held.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def script(changes, seed):
    lines = ["seed %d" % seed, "launch", "wait 2.5"]
    # menu -> selection, selection -> room, room -> menu: three changes a round.
    steps = [("tap @playItem", "wait 1.5"), ("tap @playItem", "wait 2.5"), ("back", "wait 1.5")]
    for i in range(changes):
        lines += steps[i % 3]
    return "\n".join(lines) + "\n"


def max_rss_mb(binary, changes, seed, extra):
    with tempfile.TemporaryDirectory(prefix="kd-memory-") as tmp:
        path = Path(tmp) / "changes.kdscript"
        path.write_text(script(changes, seed))
        with open(Path(tmp) / "stderr.txt", "w+") as err:
            proc = subprocess.Popen([str(binary), "--headless", str(path), "--draw-every-frame",
                                     "--trace", os.devnull, "--shots", tmp + "/shots"] + extra,
                                    stdout=subprocess.DEVNULL, stderr=err)
            # This child's own resource use, not the largest of all children so far.
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
            if proc.returncode != 0:
                err.seek(0)
                sys.exit("the player failed: " + err.read())
        return usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=ROOT / "build" / "hosts" / "kids-doctor")
    parser.add_argument("--changes", type=int, nargs="+", default=[20, 100, 200, 400])
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("extra", nargs="*", help="more player flags (after --)")
    args = parser.parse_args()
    env_threads = os.environ.get("LP_NUM_THREADS", "unset")
    results = []
    for n in sorted(args.changes):
        mb = max_rss_mb(Path(args.binary), n, args.seed, args.extra)
        results.append((n, mb))
        print("%4d scene changes: max RSS %.1f MiB" % (n, mb), flush=True)
    first = results[0][1]
    last_n, last = results[-1]
    print("growth from %d to %d changes: %+.1f MiB (LP_NUM_THREADS=%s; goal: within 10 MB)"
          % (results[0][0], last_n, last - first, env_threads))
    return 0 if last - first <= 10 else 1


if __name__ == "__main__":
    sys.exit(main())
