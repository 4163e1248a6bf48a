#!/usr/bin/env python3
"""Times `trackfold-cli tag write` on a 10 MB and a 200 MB file of each format (a new artist each
run, so every run changes the tag). The files are made once with ffmpeg from noise (the 200 MB ones
by joining twenty copies of the 10 MB stream without encoding again) and kept in --data; each run
writes a fresh copy, laid out untimed. With --before, an older build runs every write in the same
run.

    bench/tagwrite.py --build build-bench [--before OLD/trackfold-cli] [--runs 3] [--data DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from timing import best

MB = 1 << 20
# ffmpeg's encoder for each extension and the bytes a second of noise takes in it.
FORMATS = {
    ".mp3": (["-c:a", "libmp3lame", "-b:a", "320k"], 40_000),
    ".flac": (["-c:a", "flac"], 120_000),
    ".ogg": (["-c:a", "libvorbis", "-q:a", "10"], 60_000),
    ".opus": (["-c:a", "libopus", "-b:a", "510k"], 64_000),
    ".m4a": (["-c:a", "aac", "-b:a", "512k"], 27_000),
    ".wav": (["-c:a", "pcm_s16le"], 176_400),
    ".aiff": (["-c:a", "pcm_s16be", "-write_id3v2", "1"], 176_400),
}


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *args], check=True)


def make(data, ext, megabytes):
    path = os.path.join(data, f"song{megabytes}{ext}")
    if os.path.exists(path):
        return path
    codec, rate = FORMATS[ext]
    if megabytes == 10:
        seconds = 10 * MB // rate
        ffmpeg("-f", "lavfi", "-i", f"anoisesrc=d={seconds}:a=0.5:r=44100", "-ac", "2",
               "-metadata", "artist=Old artist", "-metadata", "title=Old title", *codec, path)
    else:
        small = make(data, ext, 10)
        listing = os.path.join(data, f"list{ext}.txt")
        with open(listing, "w") as f:
            f.write(f"file '{small}'\n" * (megabytes // 10))
        ffmpeg("-f", "concat", "-safe", "0", "-i", listing, "-c", "copy",
               "-metadata", "artist=Old artist", *(codec[-2:] if ext == ".aiff" else []), path)
        os.remove(listing)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--before")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--data", default=os.path.join(tempfile.gettempdir(), "trackfold-tagwrite"))
    args = parser.parse_args()
    os.makedirs(args.data, exist_ok=True)
    binaries = [("after", os.path.join(args.build, "trackfold-cli"))]
    if args.before:
        binaries.insert(0, ("before", args.before))

    work = tempfile.mkdtemp(dir=args.data)
    settings = os.path.join(work, "none.ini")
    print("| Format | Size | " + " | ".join(name for name, _ in binaries) + " |")
    print("|---|---|" + "---|" * len(binaries))
    try:
        for ext in FORMATS:
            for megabytes in (10, 200):
                source = make(args.data, ext, megabytes)
                target = os.path.join(work, "song" + ext)
                size = os.path.getsize(source) / MB
                cells = []
                for _, cli in binaries:
                    counter = iter(range(1000))
                    command = lambda: [cli, "--settings", settings, "tag", "write", target,
                                       "--artist", f"Bench artist {next(counter)}"]
                    timed = best(command(), 1, before=lambda: shutil.copyfile(source, target))
                    for _ in range(args.runs - 1):
                        timed = min(timed, best(command(), 1,
                                                before=lambda: shutil.copyfile(source, target)))
                    cells.append(f"{timed.seconds * 1000:.0f} ms")
                print(f"| {ext[1:]} | {size:.0f} MB | " + " | ".join(cells) + " |", flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
