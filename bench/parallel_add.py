#!/usr/bin/env python3
"""Adding a tree with the read-ahead threads against one thread and against the physical limit,
in one run: a generated tree of FILES song files (15 to a directory; MP3 alone, or every format:
MP3, FLAC, Ogg Vorbis, Opus, M4A, WAV, AIFF) added by `trackfold-cli add` with ReadThreads=1 and
ReadThreads=8, beside `headtail_read` (bench/headtail_read.c: eight threads that open each file,
take its size and read its first 64 KiB and last 16 KiB, nothing else). Warm: the page cache
holds the tree (best of RUNS). Cold: the page cache is dropped before each run (echo 3 >
/proc/sys/vm/drop_caches, which needs root; the cold figures are skipped where it cannot be
written).

    bench/parallel_add.py --build build-bench [--files 2400] [--runs 3]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

FORMATS = {
    ".mp3": ["-c:a", "libmp3lame", "-b:a", "128k"],
    ".flac": ["-c:a", "flac"],
    ".ogg": ["-c:a", "libvorbis", "-b:a", "128k"],
    ".opus": ["-c:a", "libopus", "-b:a", "96k"],
    ".m4a": ["-c:a", "aac", "-b:a", "128k"],
    ".wav": ["-c:a", "pcm_s16le"],
    ".aiff": ["-c:a", "pcm_s16be"],
}
DROP = "/proc/sys/vm/drop_caches"


def make_tree(root, files, exts, work):
    models = {}
    for ext in exts:
        model = os.path.join(work, "model" + ext)
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=10", "-ac", "2", "-metadata",
                        "artist=Some Artist", "-metadata", "title=Some Title",
                        *FORMATS[ext], model], check=True)
        models[ext] = model
    paths = []
    for i in range(files):
        directory = os.path.join(root, f"dir{i // 15:04d}")
        os.makedirs(directory, exist_ok=True)
        ext = exts[i % len(exts)]
        path = os.path.join(directory, f"Artist {i} - Song {i}{ext}")
        shutil.copyfile(models[ext], path)
        paths.append(path)
    return paths


def can_drop():
    try:
        with open(DROP, "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


def drop():
    os.sync()
    with open(DROP, "w") as f:
        f.write("3\n")


def timed(command, cold, runs, before=None):
    best = None
    for _ in range(runs):
        if before:
            before()
        if cold:
            drop()
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--files", type=int, default=2400)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    cli = os.path.join(args.build, "trackfold-cli")
    work = tempfile.mkdtemp(prefix="trackfold-parallel-add-")
    try:
        baseline = os.path.join(work, "headtail_read")
        subprocess.run(["cc", "-O2", "-o", baseline,
                        os.path.join(os.path.dirname(__file__), "headtail_read.c"), "-lpthread"],
                       check=True)
        cold_ok = can_drop()
        if not cold_ok:
            print("(the page cache cannot be dropped here: cold figures skipped)")
        settings = os.path.join(work, "TRKFOLD.INI")
        db = os.path.join(work, "added.qtb")
        for name, exts in (("MP3", [".mp3"]), ("every format", list(FORMATS))):
            root = os.path.join(work, "tree-" + name.replace(" ", "-"))
            paths = make_tree(root, args.files, exts, work)
            listing = os.path.join(work, "paths.txt")
            with open(listing, "w") as f:
                f.write("\n".join(paths) + "\n")

            def remove_db():
                if os.path.exists(db):
                    os.remove(db)

            def add(threads):
                return [cli, "--settings", settings, "--set", f" Edit/ReadThreads={threads}",
                        "--db", db, "add", root]

            def limit():
                return ["sh", "-c", f"'{baseline}' 8 65536 16384 < '{listing}'"]

            for cold in ([False, True] if cold_ok else [False]):
                limit_s = timed(limit(), cold, args.runs)
                one = timed(add(1), cold, args.runs, remove_db)
                eight = timed(add(8), cold, args.runs, remove_db)
                print(f"{name}, {args.files} files, {'cold' if cold else 'warm'} cache: "
                      f"limit (8 threads, head and tail) {limit_s:.3f} s; add, 1 thread "
                      f"{one:.3f} s ({one / limit_s:.2f}x); add, 8 threads {eight:.3f} s "
                      f"({eight / limit_s:.2f}x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
