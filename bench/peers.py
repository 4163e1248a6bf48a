#!/usr/bin/env python3
"""Cataloguing against its peers, whole programs in one run: a generated tree of real-length songs
(sox and lame: constant bit rate, variable with a Xing/LAME header, variable without any header;
a third with an ID3v2 tag carrying a picture, a third with ID3v1), timed for the I/O limit (open,
fstat, first 4 KiB, last 256 bytes; for the files without a header also a `cat` of them whole),
for a reader on the tag library (its lengths and tags) and for `trackfold-cli add`. Prints each
tool's time against the I/O limit per kind, and its length error against the known sample counts.

Then the same for FLAC, Ogg Vorbis, Opus, M4A, WAV and AIFF, each without and with a 100 KB front
cover (put in by the peer, as taggers put it: bench/tagread.cpp --add-cover): FORMAT_FILES songs
of 20-60 s made by ffmpeg per kind, their length errors against the samples asked of ffmpeg.

    bench/peers.py --build build-bench [--files 300] [--format-files 48] [--runs 3]

The trees are made once and kept in BUILD/peers-tree-FILES and BUILD/peers-formats-FORMAT_FILES.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from timing import best

RATE = 44100
KINDS = {
    # kind: lame options
    "cbr": ["-b", "128", "--cbr", "-t"],
    "xing": ["-V", "4"],
    "vbr-noheader": ["-V", "4", "-t"],
}
# Distinct encodes per kind; the tree copies them, so that a few hundred files need only a few
# dozen encodes.
SOURCES_PER_KIND = 8


def id3v2(texts, picture):
    """An ID3v2.3 tag of Latin-1 text frames and, when given, a front-cover picture."""
    def frame(name, body):
        return name.encode() + len(body).to_bytes(4, "big") + b"\0\0" + body
    body = b"".join(frame(name, b"\0" + text.encode("latin-1")) for name, text in texts)
    if picture:
        body += frame("APIC", b"\0image/jpeg\0\x03cover\0" + picture)
    size = len(body)
    syncsafe = bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))
    return b"ID3\x03\0\0" + syncsafe + body


def id3v1(artist, title, album):
    field = lambda text, width: text.encode("latin-1")[:width].ljust(width, b"\0")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + b"2024" +
            field("", 30) + b"\x11")


def encode(work, kind, index, samples):
    wav = os.path.join(work, f"{kind}-{index}.wav")
    mp3 = os.path.join(work, f"{kind}-{index}.mp3")
    if not os.path.exists(mp3):
        # A length given in samples is misread by some sox versions; seconds are not.
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", wav, "synth",
                        f"{samples / RATE:.6f}", "sine", str(200 + 50 * index), "pinknoise",
                        "vol", "0.4"], check=True)
        made = int(subprocess.run(["soxi", "-s", wav], check=True, capture_output=True,
                                  text=True).stdout)
        if made != samples:
            sys.exit(f"peers: sox made {made} samples, not {samples}")
        subprocess.run(["lame", "--quiet", "--nohist"] + KINDS[kind] + [wav, mp3 + ".part"],
                       check=True)
        os.rename(mp3 + ".part", mp3)
        os.unlink(wav)
    return mp3


def manifest_path(root):
    return os.path.join(root, "manifest.tsv")


def read_manifest(root):
    """The files of a tree made before: path, kind and sample count."""
    with open(manifest_path(root)) as m:
        return [(p, k, int(s)) for p, k, s in (line.rstrip("\n").split("\t") for line in m)]


def write_manifest(root, entries):
    with open(manifest_path(root), "w") as m:
        for path, kind, samples in entries:
            m.write(f"{path}\t{kind}\t{samples}\n")


def make_tree(root, files):
    """The tree and, for every file, its kind and sample count."""
    if os.path.exists(manifest_path(root)):
        return read_manifest(root)
    random.seed(18)
    work = os.path.join(root, "encodes")
    os.makedirs(work, exist_ok=True)
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 1)) as pool:
        for kind in KINDS:
            for index in range(SOURCES_PER_KIND):
                # Songs of one and a half to six minutes, in whole samples.
                samples = random.randrange(90 * RATE, 360 * RATE) // 441 * 441
                jobs[(kind, index)] = (samples, pool.submit(encode, work, kind, index, samples))
        encodes = {key: (samples, job.result()) for key, (samples, job) in jobs.items()}
    picture = random.randbytes(60_000)
    entries = []
    for n in range(files):
        kind = list(KINDS)[n % len(KINDS)]
        samples, source = encodes[(kind, (n // len(KINDS)) % SOURCES_PER_KIND)]
        directory = os.path.join(root, kind, f"album{n // 12:03d}")
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, f"{n:05d} Artist {n % 37} - Song {n}.mp3")
        artist, title, album = f"Artist {n % 37}", f"Song {n}", f"Album {n // 12}"
        with open(source, "rb") as f:
            audio = f.read()
        # A third with an ID3v2 tag and a picture, another third with ID3v1, the rest bare.
        if n % 3 == 0:
            audio = id3v2([("TPE1", artist), ("TIT2", title), ("TALB", album)], picture) + audio
        elif n % 3 == 1:
            audio += id3v1(artist, title, album)
        with open(path, "wb") as f:
            f.write(audio)
        entries.append((path, kind, samples))
    write_manifest(root, entries)
    return entries


# The other formats: extension, ffmpeg's encoder, and the sample rate the encoder keeps.
FORMATS = {
    "flac": (["-c:a", "flac"], RATE),
    "ogg": (["-c:a", "libvorbis", "-b:a", "128k"], RATE),
    "opus": (["-c:a", "libopus", "-b:a", "96k"], 48000),
    "m4a": (["-c:a", "aac", "-b:a", "128k"], RATE),
    "wav": (["-c:a", "pcm_s16le"], RATE),
    "aiff": (["-c:a", "pcm_s16be"], RATE),
}


def make_format_tree(root, files, tagread):
    """Per format a tree without covers and one with them; kind "FORMAT" or "FORMAT+cover"."""
    if os.path.exists(manifest_path(root)):
        return read_manifest(root)
    random.seed(30)
    work = os.path.join(root, "encodes")
    os.makedirs(work, exist_ok=True)
    cover = os.path.join(work, "cover.jpg")
    with open(cover, "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + random.randbytes(100_000 - 6) + b"\xff\xd9")
    entries = []
    for ext, (codec, rate) in FORMATS.items():
        sources = []
        for index in range(4):
            seconds = random.randrange(20, 61)
            source = os.path.join(work, f"{index}.{ext}")
            subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            f"sine=frequency={200 + 50 * index}:sample_rate={rate}:"
                            f"duration={seconds}", "-ac", "2", "-metadata", "artist=Some Artist",
                            "-metadata", f"title=Song {index}", "-metadata", "album=An Album",
                            *codec, source], check=True)
            covered = os.path.join(work, f"{index}-cover.{ext}")
            shutil.copyfile(source, covered)
            subprocess.run([tagread, "--add-cover", cover, covered], check=True)
            sources.append((source, covered, seconds * RATE))
        for with_cover in (False, True):
            kind = ext + ("+cover" if with_cover else "")
            for n in range(files):
                plain, covered, samples = sources[n % len(sources)]
                directory = os.path.join(root, kind, f"album{n // 12:03d}")
                os.makedirs(directory, exist_ok=True)
                path = os.path.join(directory, f"{n:05d} Song {n}.{ext}")
                shutil.copyfile(covered if with_cover else plain, path)
                entries.append((path, kind, samples))
    write_manifest(root, entries)
    return entries


def errors(lengths, entries, kind):
    """Signed length errors in ms of one tool's results for the files of one kind."""
    found = []
    for path, k, samples in entries:
        if k == kind and path in lengths:
            found.append(lengths[path] - samples * 1000 / RATE)
    return found


def describe(errs, count):
    if not errs:
        return "no lengths"
    missing = f", {count - len(errs)} without" if len(errs) < count else ""
    return (f"{statistics.mean(abs(e) for e in errs):.0f} ms mean, "
            f"{min(errs):+.0f} … {max(errs):+.0f} ms{missing}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--files", type=int, default=300)
    parser.add_argument("--format-files", type=int, default=48)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    cli = os.path.abspath(os.path.join(args.build, "trackfold-cli"))
    tagread = os.path.abspath(os.path.join(args.build, "trackfold-bench-tagread"))
    for tool in (cli, tagread):
        if not os.path.exists(tool):
            sys.exit(f"peers: {tool} is missing (build the bench build's targets first)")

    root = os.path.abspath(os.path.join(args.build, f"peers-tree-{args.files}"))
    entries = make_tree(root, args.files)
    compare(cli, tagread, root, entries, list(KINDS), args.runs)
    if args.format_files > 0:
        print()
        root = os.path.abspath(os.path.join(args.build, f"peers-formats-{args.format_files}"))
        entries = make_format_tree(root, args.format_files, tagread)
        kinds = [ext + cover for ext in FORMATS for cover in ("", "+cover")]
        compare(cli, tagread, root, entries, kinds, args.runs)


def compare(cli, tagread, root, entries, kinds, runs):
    """Times the I/O limit, `cat`, the peer and trackfold on each kind of file of the tree, then
    prints the length errors."""
    total = sum(os.path.getsize(p) for p, _, _ in entries)
    print(f"{len(entries)} files, {total / 1e6:.0f} MB; nproc {os.cpu_count()}; "
          f"{time.strftime('%Y-%m-%d')}; best of {runs} warm runs")

    with tempfile.TemporaryDirectory(prefix="trackfold-peers-") as tmp:
        settings = os.path.join(tmp, "TRKFOLD.INI")
        results = {}
        print("| files | I/O limit | `cat` | tag library | `trackfold-cli add` | "
              "tag library ÷ I/O | trackfold ÷ I/O | trackfold ÷ `cat` |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|")
        for kind in kinds:
            paths = [p for p, k, _ in entries if k == kind]
            listing = os.path.join(tmp, f"{kind}.list")
            with open(listing, "w") as f:
                f.write("".join(p + "\n" for p in paths))
            db = os.path.join(tmp, f"{kind}.qtb")
            io = best([tagread, "--io", listing], runs, warm=True).seconds
            cat = best(["xargs", "-a", listing, "-d", "\n", "cat"], runs, warm=True).seconds
            peer = best([tagread, listing], runs, warm=True).seconds

            def new_database():
                if os.path.exists(db):
                    os.unlink(db)
            ours = best([cli, "--db", db, "--settings", settings, "--sort", "none", "add",
                         os.path.join(root, kind)], runs, before=new_database,
                        warm=True).seconds
            print(f"| {kind} ({len(paths)}) | {io * 1e3:.1f} ms | {cat * 1e3:.1f} ms | "
                  f"{peer * 1e3:.1f} ms | {ours * 1e3:.1f} ms | {peer / io:.1f}× | "
                  f"{ours / io:.1f}× | {ours / cat:.2f}× |", flush=True)

            peer_out = subprocess.run([tagread, listing], check=True, capture_output=True,
                                      text=True).stdout
            peer_lengths = {line.split("\t")[0]: int(line.split("\t")[1])
                            for line in peer_out.splitlines()}
            listed = subprocess.run([cli, "--db", db, "--sort", "none", "list"], check=True,
                                    capture_output=True, text=True).stdout
            our_lengths = {}
            for line in listed.splitlines():
                fields = line.split("\t")
                if len(fields) > 8 and fields[8]:
                    our_lengths[fields[7]] = int(fields[8])
            results[kind] = (len(paths), peer_lengths, our_lengths)

        print()
        print("| files | tag library's length error | trackfold's length error |")
        print("|---|---|---|")
        for kind, (count, peer_lengths, our_lengths) in results.items():
            print(f"| {kind} | {describe(errors(peer_lengths, entries, kind), count)} | "
                  f"{describe(errors(our_lengths, entries, kind), count)} |")


if __name__ == "__main__":
    main()
