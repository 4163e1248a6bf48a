#!/usr/bin/env python3
"""The desktop program on a generated catalogue, beside the command line's load in the same run:
start to the first paint of the loaded grid (`trackfold-bench-firstpaint`, offscreen) against
`trackfold-cli --sort none stats`, each the best wall time of --runs runs, with the largest peak
resident size of each.

    bench/gui_start.py --build build-bench [--rows 1000000] [--runs 5] [--before OLD-FIRSTPAINT]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from timing import best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--before", help="an older trackfold-bench-firstpaint to compare with")
    args = parser.parse_args()
    cli = os.path.join(args.build, "trackfold-cli")
    probe = os.path.join(args.build, "trackfold-bench-firstpaint")
    catalogue = os.path.join(args.build, "trackfold-bench-catalogue")

    with tempfile.TemporaryDirectory(prefix="trackfold-guistart-") as tmp:
        db = os.path.join(tmp, "songs.qtb")
        subprocess.run([catalogue, str(args.rows), db], check=True)
        size = os.path.getsize(db)
        # A settings directory of its own: no database of an earlier run, nothing saved anywhere.
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=tmp, HOME=tmp)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        cli_time, cli_peak, _ = best([cli, "--db", db, "--sort", "none", "stats"], args.runs, env)
        # The desktop program starts on the Artist key, so its load also checks that order.
        keyed_time, keyed_peak, _ = best([cli, "--db", db, "stats"], args.runs, env)
        print(f"{args.rows} rows, {size / 1e6:.0f} MB; nproc {os.cpu_count()}; "
              f"load average {os.getloadavg()[0]:.0f}; best of {args.runs}")
        print(f"trackfold-cli --sort none stats: {cli_time:.3f} s, peak {cli_peak / 1024:.0f} MB")
        print(f"trackfold-cli stats (the Artist key's order checked): {keyed_time:.3f} s, "
              f"peak {keyed_peak / 1024:.0f} MB")
        print("| program | start to first paint | ÷ the CLI's load | ÷ `stats` | peak resident | "
              "÷ the CLI's |")
        print("|---|---:|---:|---:|---:|---:|")
        programs = ([("before", args.before)] if args.before else []) + [("now", probe)]
        for label, program in programs:
            seconds, peak, said = best([program, db], args.runs, env, capture=True)
            if "painted" not in said:
                sys.exit(f"{program}: no first paint ({said!r})")
            print(f"| {label} | {seconds:.3f} s | {seconds / cli_time:.2f}× | "
                  f"{seconds / keyed_time:.2f}× | {peak / 1024:.0f} MB | {peak / cli_peak:.2f}× |",
                  flush=True)


if __name__ == "__main__":
    main()
