#!/usr/bin/env python3
"""Lists names that would clash when a target's sources are compiled in one unity
batch: functions, types, constants and aliases of internal linkage (anonymous
namespaces, `static`, namespace-scope `const`/`constexpr`) defined in two source
files of the same target, and macros defined in two files. Overloads with other
parameters show up too; a file that must stay alone gets
SKIP_UNITY_BUILD_INCLUSION instead of a new name.

usage: scripts/unity_clashes.py [folder ...]   (default: every library and test folder)
       scripts/unity_clashes.py --exclusions file.cpp ...
The second form is what the build runs for each target: it prints, separated by
";", the files that must compile on their own so that no two files of a batch
share an internal name (the first file keeps its place in the batches).
"""
import os, re, sys, collections

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBS = ["platform", "core", "imaging", "shading", "gpu", "layers", "effects", "finishing", "widgets", "app",
        "tools", "presets", "panels", "plugin", "optional/ui", "optional/imaging", "content"]

def strip(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(\\.|[^'\\\n])*'", "''", text)
    return text

DECL = [
    re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?[:{]', re.M),
    re.compile(r'^\s*using\s+(\w+)\s*=', re.M),
    re.compile(r'^\s*(?:static\s+|inline\s+)*(?:constexpr|const)\s+[\w:<>,\s\*&]+?\b(\w+)\s*(?:\[[^\]]*\]\s*)*[=\{;]', re.M),
    re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+|constexpr\s+|\[\[\w+\]\]\s+)*[\w:<>,\*&]+(?:\s+[\w:<>,\*&]+)*?\s*[\*&\s]\s*(\w+)\s*\([^;{]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?\{', re.M),
]
KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "operator", "sizeof", "defined"}

def internal_names(path):
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    names = set()
    for m in re.finditer(r'^\s*#\s*define\s+(\w+)', text, re.M):
        names.add("#" + m.group(1))
    # Text inside anonymous namespaces, at their top level.
    for m in re.finditer(r'namespace\s*\{', text):
        depth, i, start = 1, m.end(), m.end()
        body = []
        while i < len(text) and depth > 0:
            c = text[i]
            if c == '{':
                depth += 1
            elif c == '}':
                depth -= 1
            if depth == 1 or (depth == 2 and c == '{'):
                body.append(c)
            elif depth >= 2:
                body.append('\n' if c == '\n' else '')
            i += 1
        chunk = ''.join(body)
        for rx in DECL:
            for d in rx.finditer(chunk):
                if d.group(1) not in KEYWORDS:
                    names.add(d.group(1))
    # File-scope statics and constants outside any braces.
    depth, top = 0, []
    for c in text:
        if c == '{':
            depth += 1
            top.append(c if depth == 1 else '')
            continue
        if c == '}':
            depth -= 1
            continue
        top.append(c if depth == 0 else ('\n' if c == '\n' else ''))
    chunk = ''.join(top)
    for d in re.finditer(r'^\s*static\s+[\w:<>,\s\*&]+?\b(\w+)\s*[\(=\[;{]', chunk, re.M):
        names.add(d.group(1))
    for d in re.finditer(r'^\s*(?:static\s+)?(?:constexpr|const)\s+[\w:<>,\s\*&]+?\b(\w+)\s*(?:\[[^\]]*\]\s*)*[=\{;]', chunk, re.M):
        names.add(d.group(1))
    return names

def header_globals():
    """Functions our headers declare (at any depth: a namespace's may be brought
    in by a using-directive of another file): an internal function of that name
    in a source file may be ambiguous in a batch with a file that includes the
    header."""
    names = set()
    rx = re.compile(r'^\s*(?:inline\s+|static\s+|constexpr\s+|\[\[\w+\]\]\s+)*[A-Za-z_][\w:<>,\*&]*(?:\s+[\w:<>,\*&]+)*?\s*[\*&\s]\s*(\w+)\s*\(', re.M)
    for d, _, files in os.walk(ROOT):
        if "/build" in d or "/.git" in d:
            continue
        for f in files:
            if f.endswith(".h"):
                text = strip(open(os.path.join(d, f), encoding="utf-8", errors="replace").read())
                for m in rx.finditer(text):
                    if m.group(1) not in KEYWORDS:
                        names.add(m.group(1))
    return names

def target_sources(folder):
    full = os.path.join(ROOT, folder)
    own = [os.path.dirname(os.path.join(d, "CMakeLists.txt")) for d, _, f in os.walk(full)
           if "CMakeLists.txt" in f and d != full]
    out = []
    for d, _, files in os.walk(full):
        if "/tool" in d[len(full):] or any(d == o or d.startswith(o + "/") for o in own):
            continue
        if folder.startswith("tests/") and d != full:
            continue
        out += [os.path.join(d, f) for f in files if f.endswith(".cpp")]
    return sorted(out)

def main(folders):
    if not folders:
        folders = LIBS + ["tests/" + f for f in sorted(os.listdir(os.path.join(ROOT, "tests")))
                          if os.path.isdir(os.path.join(ROOT, "tests", f))]
    found = 0
    for folder in folders:
        if not os.path.isdir(os.path.join(ROOT, folder)):
            continue
        owners = collections.defaultdict(list)
        for src in target_sources(folder):
            for name in internal_names(src):
                owners[name].append(os.path.relpath(src, ROOT))
        for name, files in sorted(owners.items()):
            if len(files) > 1:
                found += 1
                print(f"{folder}: {name}: {' '.join(files)}")
    return 1 if found else 0

USING = re.compile(r'^using\s+(namespace\s+\w|[\w:]+::\w+\s*;)', re.M)

def exclusions(files):
    """A file whose internal names meet those of an earlier file (or a header's
    functions), or which brings names in with a file-scope using-declaration or
    directive (they would reach every later file of its batch), stays alone."""
    taken, alone = set(header_globals()), []
    for f in files:
        names = internal_names(f)
        if names & taken or USING.search(strip(open(f, encoding="utf-8", errors="replace").read())):
            alone.append(f)
        else:
            taken |= names
    sys.stdout.write(";".join(alone))
    return 0

if __name__ == "__main__":
    if sys.argv[1:2] == ["--exclusions"]:
        sys.exit(exclusions(sys.argv[2:]))
    sys.exit(main(sys.argv[1:]))
