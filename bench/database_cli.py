#!/usr/bin/env python3
"""The database side through trackfold-cli on a generated catalogue, beside the raw file in the
same run: a warm `cat` for the loads and `list`, `dd conv=fsync` of the same bytes for the saves.
Each figure is the best of --runs runs; peak memory is the largest resident size of the process.
The listing, the exports and a search are also shown by their own time, less the load of the same
program, against `cat` of the database, `dd conv=fsync` of the bytes each export writes and
`grep -i` over the listing.

    bench/database_cli.py --build build-bench [--rows 1000000] [--runs 5] [--before OLD-CLI]

With --before, an older trackfold-cli runs each operation in the same run, beside the new one.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from timing import best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--before", help="an older trackfold-cli to compare with")
    args = parser.parse_args()
    cli = os.path.join(args.build, "trackfold-cli")
    catalogue = os.path.join(args.build, "trackfold-bench-catalogue")

    with tempfile.TemporaryDirectory(prefix="trackfold-dbcli-") as tmp:
        db = os.path.join(tmp, "songs.qtb")
        bare = os.path.join(tmp, "bare.qtb")
        work = os.path.join(tmp, "work.qtb")
        subprocess.run([catalogue, str(args.rows), db], check=True)
        subprocess.run([catalogue, str(args.rows), bare, "--bare"], check=True)
        size = os.path.getsize(db)
        bare_size = os.path.getsize(bare)
        fresh = lambda: shutil.copyfile(db, work)

        cat = best(["cat", db], args.runs).seconds
        bare_cat = best(["cat", bare], args.runs).seconds
        dd = best(["dd", f"if={db}", f"of={work}", "bs=1M", "conv=fsync", "status=none"],
                  args.runs).seconds
        rows = [
            ("load (`--sort none stats`)", ["--db", db, "--sort", "none", "stats"], cat, None),
            ("load + re-sort on artist (`stats`)", ["--db", db, "stats"], cat, None),
            ("`list --format tsv`", ["--db", db, "--sort", "none", "list"], cat, None),
            ("load + save (`select all`)", ["--db", work, "select", "all"], dd, fresh),
            ("`sort songname`", ["--db", work, "sort", "songname"], dd, fresh),
            ("bare row markers: load", ["--db", bare, "--sort", "none", "stats"], bare_cat, None),
        ]
        programs = ([("before", args.before)] if args.before else []) + [("now", cli)]
        print(f"{args.rows} rows, {size / 1e6:.0f} MB ({bare_size / 1e6:.1f} MB bare); "
              f"nproc {os.cpu_count()}; best of {args.runs}")
        print(f"warm cat {cat * 1e3:.0f} ms, dd conv=fsync {dd * 1e3:.0f} ms, "
              f"cat of the bare file {bare_cat * 1e3:.1f} ms")
        print("| operation | program | time | against the raw file | peak memory ÷ file size |")
        print("|---|---|---:|---:|---:|")
        loads = {}
        for name, command, base, before in rows:
            for label, program in programs:
                seconds, peak, _ = best([program] + command, args.runs, before=before)
                file_size = bare_size if "bare" in name else size
                raw = "`cat`" if base in (cat, bare_cat) else "`dd`"
                if name == rows[0][0]:
                    loads[label] = seconds
                own = ""
                if "list" in name:
                    own = f"; less the load {(seconds - loads[label]) / base:.1f}×"
                print(f"| {name} | {label} | {seconds:.3f} s | {seconds / base:.1f}× {raw}{own} | "
                      f"{peak * 1024 / file_size:.2f} |", flush=True)

        # The exports with the default settings (a settings file of their own, never written):
        # relative paths, every row.
        settings = os.path.join(tmp, "defaults.ini")
        print("\n| export | program | time | less the load | `dd conv=fsync` of its bytes | ratio |")
        print("|---|---|---:|---:|---:|---:|")
        for name, extension in [("relative M3U", "m3u"), ("text table", "txt"), ("PLS", "pls")]:
            target = os.path.join(tmp, "export." + extension)
            export = ["--settings", settings, "--db", db, "--sort", "none", "export", target]
            subprocess.run([cli] + export, check=True, stdout=subprocess.DEVNULL)
            dd_export = best(["dd", f"if={target}", f"of={work}", "bs=1M", "conv=fsync",
                              "status=none"], args.runs).seconds
            for label, program in programs:
                seconds = best([program] + export, args.runs).seconds
                own = seconds - loads[label]
                print(f"| {name} ({os.path.getsize(target) / 1e6:.0f} MB) | {label} | "
                      f"{seconds:.3f} s | {own:.3f} s | {dd_export:.3f} s | "
                      f"{own / dd_export:.1f}× |", flush=True)

        # A search of every row for a word, less the load, against grep -i of the same word over
        # the listing (into a file: grep stops at the first line when it writes to /dev/null).
        listing = os.path.join(tmp, "listing.tsv")
        with open(listing, "wb") as out:
            subprocess.run([cli, "--db", db, "--sort", "none", "list"], check=True, stdout=out)
        print("\n| search | program | time | less the load | `grep -i -c` over the listing | ratio |")
        print("|---|---|---:|---:|---:|---:|")
        counted = os.path.join(tmp, "count")
        for word in ["Kalomine", "Nera"]:
            grep = best(["sh", "-c", f"LC_ALL=C.UTF-8 grep -i -c {word} {listing} > {counted} || true"],
                        args.runs).seconds
            search = ["--db", db, "--sort", "none", "search", word, "--columns", "artist"]
            for label, program in programs:
                seconds = best([program] + search, args.runs).seconds
                own = seconds - loads[label]
                print(f"| `search {word}` | {label} | {seconds:.3f} s | {own:.3f} s | "
                      f"{grep:.3f} s | {own / grep:.1f}× |", flush=True)


if __name__ == "__main__":
    main()
