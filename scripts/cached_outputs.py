#!/usr/bin/env python3
"""Runs build-time generators once per machine for what they are given.

    cached_outputs.py --source-dir S --build-dir B [--inputs F...] --outputs F... \
        -- program args... [--and program args...]

The files a generator writes depend only on the generator programs' bytes, their
arguments and the files they read. Those are hashed (paths under the source and
build folders stand for themselves relative to those folders, so a clone in
another folder gives the same key); when an earlier build on this machine ran the
same commands on the same inputs, its outputs are copied, else the commands run
and their outputs are kept for the next build.

The cache lies in $VELMORIA_OUTPUT_CACHE_DIR, else $XDG_CACHE_HOME/velmoria/outputs
(~/.cache/velmoria/outputs). It keeps the most recently used entries only.
CCACHE_DISABLE (set for a build that must compile everything afresh) or
VELMORIA_OUTPUT_CACHE=0 turn it off: the commands then simply run.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

KEEP_ENTRIES = 12
FORMAT = b"velmoria-generated-outputs 1\n"


def parse(argv):
    options = {"--source-dir": None, "--build-dir": None, "--inputs": [], "--outputs": []}
    i = 0
    current = None
    while i < len(argv) and argv[i] != "--":
        a = argv[i]
        if a in ("--source-dir", "--build-dir"):
            if i + 1 >= len(argv):
                raise SystemExit(f"cached_outputs: {a} needs a folder")
            options[a] = os.path.abspath(argv[i + 1])
            i += 2
            current = None
            continue
        if a in ("--inputs", "--outputs"):
            current = a
        elif current is not None:
            options[current].append(os.path.abspath(a))
        else:
            raise SystemExit(f"cached_outputs: unknown argument '{a}'")
        i += 1
    commands = [[]]
    for a in argv[i + 1:]:
        if a == "--and":
            commands.append([])
        else:
            commands[-1].append(a)
    commands = [c for c in commands if c]
    if not commands or not options["--outputs"] or not options["--source-dir"] or not options["--build-dir"]:
        raise SystemExit("usage: cached_outputs.py --source-dir S --build-dir B [--inputs F...] "
                         "--outputs F... -- program args... [--and program args...]")
    return options, commands


def portable(path, source, build):
    """The path with the build and source folders replaced by fixed names."""
    for root, name in ((build, "<build>"), (source, "<source>")):
        if path == root or path.startswith(root + os.sep):
            return name + path[len(root):]
    return path


def hash_file(digest, path):
    with open(path, "rb") as f:
        while True:
            block = f.read(1 << 20)
            if not block:
                break
            digest.update(block)


def hash_input(digest, path, source, build):
    digest.update(b"input " + portable(path, source, build).encode() + b"\n")
    if os.path.isdir(path):
        for folder, dirs, files in os.walk(path):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(folder, name)
                digest.update(b"file " + os.path.relpath(full, path).encode() + b"\n")
                hash_file(digest, full)
    elif os.path.isfile(path):
        hash_file(digest, path)
    else:
        digest.update(b"missing\n")


def key_of(options, commands):
    source, build = options["--source-dir"], options["--build-dir"]
    digest = hashlib.sha256(FORMAT)
    for command in commands:
        program = shutil.which(command[0]) or command[0]
        digest.update(b"program\n")
        hash_file(digest, program)
        for a in command[1:]:
            digest.update(b"arg " + portable(os.path.abspath(a) if os.path.isabs(a) else a, source, build).encode() + b"\n")
    for path in options["--inputs"]:
        hash_input(digest, path, source, build)
    for path in options["--outputs"]:
        digest.update(b"output " + portable(path, source, build).encode() + b"\n")
    return digest.hexdigest()


def cache_root():
    named = os.environ.get("VELMORIA_OUTPUT_CACHE_DIR")
    if named:
        return named
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "velmoria", "outputs")


def enabled():
    if os.environ.get("VELMORIA_OUTPUT_CACHE", "1") in ("0", "off", "false"):
        return False
    disabled = os.environ.get("CCACHE_DISABLE", "")
    return disabled in ("", "0", "false")


def prune(root):
    try:
        entries = [os.path.join(root, e) for e in os.listdir(root) if not e.startswith(".")]
        entries.sort(key=lambda e: os.stat(e).st_mtime, reverse=True)
        for old in entries[KEEP_ENTRIES:]:
            shutil.rmtree(old, ignore_errors=True)
    except OSError:
        pass


def run(commands):
    for command in commands:
        status = subprocess.call(command)
        if status != 0:
            sys.exit(status if status > 0 else 1)


def main():
    options, commands = parse(sys.argv[1:])
    outputs = options["--outputs"]
    if not enabled():
        run(commands)
        return
    root = cache_root()
    key = key_of(options, commands)
    entry = os.path.join(root, key)
    stored = [os.path.join(entry, str(i)) for i in range(len(outputs))]
    if all(os.path.isfile(s) for s in stored):
        for s, out in zip(stored, outputs):
            os.makedirs(os.path.dirname(out), exist_ok=True)
            # A new file (not the cached one's time stamp): the build sees it as made now.
            temporary = out + ".cached-copy"
            shutil.copyfile(s, temporary)
            os.replace(temporary, out)
        now = time.time()
        os.utime(entry, (now, now))
        print(f"cached_outputs: taken from an earlier build ({key[:12]})")
        return

    run(commands)
    missing = [o for o in outputs if not os.path.isfile(o)]
    if missing:
        raise SystemExit("cached_outputs: the commands made no " + ", ".join(missing))
    try:
        os.makedirs(root, exist_ok=True)
        staging = tempfile.mkdtemp(dir=root, prefix=".new-")
        for i, out in enumerate(outputs):
            shutil.copyfile(out, os.path.join(staging, str(i)))
        try:
            os.rename(staging, entry)
        except OSError:   # another build stored the same entry meanwhile
            shutil.rmtree(staging, ignore_errors=True)
        prune(root)
    except OSError as error:
        # A full or read-only cache only costs the next build the same work.
        print(f"cached_outputs: outputs not kept ({error})", file=sys.stderr)


if __name__ == "__main__":
    main()
