"""How the whole-program benchmarks time a command: the best wall time of several runs."""
import os
import subprocess
import sys
import time
from typing import NamedTuple


class Timed(NamedTuple):
    seconds: float  # the best wall time
    peak_kib: int  # the largest peak resident size
    output: str  # the last run's standard output, when it was asked for


def best(command, runs, env=None, before=None, capture=False, warm=False):
    """Times `command` `runs` times; `before` runs ahead of each run, untimed (to lay out its
    input again). With `warm`, one more run first warms the page cache and is not counted. A
    failing run ends the benchmark."""
    times, peaks, output = [], [], ""
    for _ in range(runs + (1 if warm else 0)):
        if before:
            before()
        start = time.perf_counter()
        with subprocess.Popen(command, env=env, text=True, stderr=subprocess.DEVNULL,
                              stdout=subprocess.PIPE if capture else subprocess.DEVNULL) as p:
            output = p.stdout.read() if capture else ""
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = os.waitstatus_to_exitcode(status)
        times.append(time.perf_counter() - start)
        peaks.append(usage.ru_maxrss)
        if p.returncode != 0:
            sys.exit(f"failed ({p.returncode}): {' '.join(command)}")
    counted = times[1:] if warm else times
    return Timed(min(counted), max(peaks), output.strip())
