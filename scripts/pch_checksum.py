#!/usr/bin/env python3
"""Checksums of a build folder's precompiled headers, for the compiler cache.

clang writes the absolute paths of its inputs into a precompiled header, so the
same header built in a clone in another folder differs byte for byte, and the
compiler cache, which hashes the precompiled header a file uses, finds nothing
compiled with it. With ccache's pch_external_checksum it hashes a file
"<precompiled header>.sum" instead; this script writes that file, a checksum of
what the precompiled header is made of with the paths left out: the compiler's
version, its arguments with the checkout's and the build folder's paths replaced,
and the header's preprocessed text without line markers.

  pch_checksum.py BUILD_DIR ROOT            writes the .sum files
  pch_checksum.py BUILD_DIR ROOT --targets  prints the targets that make them

BUILD_DIR needs compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS).
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def creations(build_dir):
    """(directory, argument list) of every precompiled-header compile."""
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    for e in entries:
        if e["file"].endswith("cmake_pch.hxx.cxx") and "-emit-pch" in e.get("command", ""):
            yield e["directory"], shlex.split(e["command"])


def value_after(args, flag):
    i = args.index(flag)
    return args[i + 1]


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = os.path.abspath(sys.argv[1])
    root = os.path.abspath(sys.argv[2])
    found = list(creations(build_dir))
    if len(sys.argv) > 3 and sys.argv[3] == "--targets":
        for _, args in found:
            m = re.search(r"CMakeFiles/([^/]+)\.dir/cmake_pch\.hxx\.pch$", value_after(args, "-o"))
            if m:
                print(m.group(1))
        return 0

    for directory, args in found:
        output = os.path.join(directory, value_after(args, "-o"))
        if not os.path.exists(output):
            continue

        # The preprocessed text: the same compile, without the precompiled
        # header's output and without line markers (which hold paths).
        pre = []
        skip = 0
        for i, a in enumerate(args):
            if skip:
                skip -= 1
                continue
            if a == "-o" or (a == "-Xclang" and i + 1 < len(args) and args[i + 1] == "-emit-pch"):
                skip = 1
                continue
            if a == "-c":
                continue
            pre.append(a)
        text = subprocess.run(pre + ["-E", "-P", "-o", "-"], cwd=directory, check=True,
                              stdout=subprocess.PIPE).stdout
        version = subprocess.run([args[0], "--version"], check=True, stdout=subprocess.PIPE).stdout

        h = hashlib.sha256()
        h.update(version)
        for a in args:
            h.update(a.replace(build_dir, "@BUILD@").replace(root, "@ROOT@").encode() + b"\0")
        h.update(text)
        with open(output + ".sum", "w") as f:
            f.write(h.hexdigest() + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
