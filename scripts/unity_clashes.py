#!/usr/bin/env python3
"""Lists names that would clash when a target's sources are compiled in one unity
batch: functions, types, constants and aliases of internal linkage (anonymous
namespaces, `static`, namespace-scope `const`/`constexpr`) defined in two source
files of the same target, and macros defined in two files. Overloads with other
parameters show up too; a file that must stay alone gets
SKIP_UNITY_BUILD_INCLUSION instead of a new name.

usage: scripts/unity_clashes.py [folder ...]   (default: every library and test folder)
       scripts/unity_clashes.py --groups LIST [BATCH_SIZE]
The second form is what the build runs, once for every target: LIST holds one
line per target, "target<TAB>file;file;...", and it prints for each file a line
"target<TAB>file<TAB>group". Files that would meet in a batch (their internal
names, or names a file-scope using brings in, are one name for two different
things) get different groups; a file that can't share a batch with any other
(an internal name that one of our headers declares at global scope) gets none
and compiles alone. A group holds at most BATCH_SIZE files (default 12).
"""
import collections, hashlib, os, re, sys, tempfile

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

# --- Batches by groups --------------------------------------------------------

def namespace_statements(text):
    """The statements of a file at namespace scope: a list of (path, statement),
    path being the tuple of named namespaces around it (anonymous namespaces and
    extern "C" blocks add nothing), the statement its text up to the ';' or the
    '{' that ends it. What lies inside a class, function or initialiser is
    skipped."""
    text = re.sub(r'^\s*#(?:[^\n]*\\\n)*[^\n]*', '', text, flags=re.M)
    out, stack, last = [], [], 0
    def path():
        return tuple(n for kind, n in stack if kind == "ns" and n)
    for m in re.finditer(r'[{};]', text):
        c, inside = m.group(0), any(kind == "other" for kind, _ in stack)
        head = text[last:m.start()]
        if c == '{':
            if inside:
                stack.append(("other", ""))
                continue
            ns = re.search(r'\bnamespace\s*([\w:]*)\s*$', head)
            if ns:
                stack.append(("ns", ns.group(1)))
            elif re.search(r'\bextern\s*""\s*$', head):
                stack.append(("ns", ""))
            else:
                out.append((path(), head))
                stack.append(("other", ""))
            last = m.end()
        elif c == '}':
            if stack:
                stack.pop()
            if not any(kind == "other" for kind, _ in stack):
                last = m.end()
        elif not inside:
            out.append((path(), head))
            last = m.end()
    # A namespace named a::b is two levels.
    return [(tuple(x for p in path for x in p.split("::")), st) for path, st in out]

FUNC = re.compile(r'(?:^|[\s\*&:>])(\w+)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^=]*)?(?:=\s*\w+\s*)?$', re.S)
TYPE = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?(?::[^{;]*)?$', re.S)
NONAMES = KEYWORDS | {"template", "decltype", "alignas", "static_assert", "JUCE_DECLARE_NON_COPYABLE",
                      "JUCE_LEAK_DETECTOR", "JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR"}

def header_names():
    """Functions and types our headers declare at namespace scope, by namespace:
    {path: names}, the global namespace being ()."""
    names = collections.defaultdict(set)
    for d, dirs, files in os.walk(ROOT):
        dirs[:] = [x for x in dirs if not x.startswith(("build", "."))]
        for f in files:
            if not f.endswith(".h"):
                continue
            text = strip(open(os.path.join(d, f), encoding="utf-8", errors="replace").read())
            for path, st in namespace_statements(text):
                st = st.strip()
                if not st or st.startswith(("using", "typedef", "friend", "return")):
                    continue
                m = TYPE.match(st) or FUNC.search(st)
                if m and m.group(1) not in NONAMES:
                    names[path].add(m.group(1))
    return names

USING_DIRECTIVE = re.compile(r'^\s*using\s+namespace\s+([\w:]+)\s*$')
USING_DECLARATION = re.compile(r'^\s*using\s+([\w:]+)::(\w+)\s*$')

def file_names(path, headers):
    """What a source file puts into the scope the later files of its batch see:
    {name: origin}, the origin being the file itself for its internal names and
    macros, and a namespace for the names a file-scope using brings in. None
    when the file can't share a batch (an internal name that a header declares
    at global scope, or a using-directive of a namespace none of our headers
    declare)."""
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    own = internal_names(path)
    if own & headers.get((), set()):
        return None
    names = {n: path for n in own}
    for ns, st in namespace_statements(text):
        if ns:
            continue
        m = USING_DIRECTIVE.match(st)
        if m:
            key = tuple(m.group(1).strip(":").split("::"))
            if key not in headers:
                return None
            for n in headers[key]:
                names.setdefault(n, "::".join(key))
            continue
        m = USING_DECLARATION.match(st)
        if m:
            names.setdefault(m.group(2), m.group(1).strip(":"))
    # A name brought in that a header declares at global scope too.
    if any(o != path and n in headers.get((), set()) for n, o in names.items()):
        return None
    return names

def groups(listing, batch):
    """Prints the groups; they are kept on this machine for the same listing, batch
    size and file contents (see cached_groups)."""
    text = cached_groups(listing, batch)
    sys.stdout.write(text)
    return 0

def compute_groups(listing, batch):
    out = []
    headers = header_names()
    for line in open(listing, encoding="utf-8"):
        if "\t" not in line:
            continue
        target, files = line.rstrip("\n").split("\t", 1)
        placed = []   # [names of the group: {name: origin}, count]
        for f in [f for f in files.split(";") if f.endswith((".cpp", ".cc", ".cxx", ".c"))]:
            names = file_names(f, headers)
            if names is None:
                continue
            for i, (taken, count) in enumerate(placed):
                if count < batch and all(taken.get(n, o) == o for n, o in names.items()):
                    taken.update(names)
                    placed[i][1] += 1
                    break
            else:
                i = len(placed)
                placed.append([dict(names), 1])
            out.append(f"{target}\t{f}\tbatch{i}\n")
    return "".join(out)

# --- The groups kept between configurations -----------------------------------
#
# Every configuration of a fresh build folder (a fresh clone, and both of CI's
# builds) reads every source and header again, seconds of processor time each. The
# groups depend only on the listing (its paths under the checkout taken relative to
# it), the batch size, this script and the contents of the listed files and of our
# headers: for the same of those, the groups an earlier configuration on this
# machine found are printed again. The cache lies beside the build's generated
# outputs (scripts/cached_outputs.py: $VELMORIA_OUTPUT_CACHE_DIR, else
# ~/.cache/velmoria/outputs) in .unity-groups, and is off where that one is off.
GROUPS_FORMAT = b"velmoria-unity-groups 1\n"
KEEP_GROUPS = 24

def cache_folder():
    if os.environ.get("VELMORIA_OUTPUT_CACHE", "1") in ("0", "off", "false"):
        return None
    if os.environ.get("CCACHE_DISABLE", "") not in ("", "0", "false"):
        return None
    root = os.environ.get("VELMORIA_OUTPUT_CACHE_DIR")
    if not root:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        root = os.path.join(base, "velmoria", "outputs")
    return os.path.join(root, ".unity-groups")

def portable(path):
    return "<source>" + path[len(ROOT):] if path == ROOT or path.startswith(ROOT + os.sep) else path

def groups_key(listing, batch):
    digest = hashlib.sha256(GROUPS_FORMAT)
    digest.update(open(os.path.abspath(__file__), "rb").read())
    digest.update(b"batch %d\n" % batch)
    def add_file(path):
        digest.update(b"file " + portable(path).encode() + b"\n")
        try:
            digest.update(hashlib.sha256(open(path, "rb").read()).digest())
        except OSError:
            digest.update(b"missing\n")
    for line in open(listing, encoding="utf-8"):
        if "\t" not in line:
            continue
        target, files = line.rstrip("\n").split("\t", 1)
        digest.update(b"target " + target.encode() + b"\n")
        for f in files.split(";"):
            if f:
                add_file(f)
    # The headers header_names reads, in a fixed order.
    for d, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(x for x in dirs if not x.startswith(("build", ".")))
        for f in sorted(files):
            if f.endswith(".h"):
                add_file(os.path.join(d, f))
    return digest.hexdigest()

def cached_groups(listing, batch):
    folder = cache_folder()
    if folder is None:
        return compute_groups(listing, batch)
    key = groups_key(listing, batch)
    entry = os.path.join(folder, key)
    marker = "<source>"
    try:
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        os.utime(entry)
        return text.replace("\t" + marker, "\t" + ROOT)
    except OSError:
        pass
    text = compute_groups(listing, batch)
    try:
        os.makedirs(folder, exist_ok=True)
        stored = "".join(line.replace("\t" + ROOT + os.sep, "\t" + marker + os.sep)
                         for line in text.splitlines(True))
        fd, temporary = tempfile.mkstemp(dir=folder, prefix=".new-")
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(stored)
        os.replace(temporary, entry)
        kept = sorted((os.path.join(folder, e) for e in os.listdir(folder) if not e.startswith(".")),
                      key=os.path.getmtime, reverse=True)
        for old in kept[KEEP_GROUPS:]:
            os.remove(old)
    except OSError as error:
        # A full or read-only cache only costs the next configuration the same work.
        print(f"unity_clashes: groups not kept ({error})", file=sys.stderr)
    return text

if __name__ == "__main__":
    if sys.argv[1:2] == ["--groups"]:
        sys.exit(groups(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 12))
    sys.exit(main(sys.argv[1:]))
