#!/usr/bin/env python3
"""Generates the known-identifier enumerators, name table and lookup
automaton from data/core/idkeys.txt.

Usage: gen_idkeys.py <idkeys.txt> <output dir>
Writes <output dir>/IdKeyEnum.inc and <output dir>/IdKeyTables.cpp.

The automaton is a double-array trie: state base b, transition on code c is
cell b + c (check = c, next = base of the target state); cell b itself is the
end-of-word cell (check = 0, next = key). States are placed in order of first
appearance when the words are walked in ascending key order; each gets the
smallest base, from minus its smallest offset up, whose cells are all free
and that no earlier state has.
"""
import os
import sys


def read_keys(path):
    keys = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            num, name = line.split(None, 1)
            num = int(num)
            if num != len(keys):
                sys.exit(f"{path}: key {num} out of order (expected {len(keys)})")
            keys.append(name)
    if len(set(keys)) != len(keys):
        sys.exit(f"{path}: duplicate names")
    return keys


def is_marker(name):
    return name == "NO_MATCH" or name.startswith("_")


def enumerator(name):
    if name == "NO_MATCH":
        return "NO_MATCH"
    if name.startswith("_"):
        return name[1:] + ("_" if name == "_FIRST" else "")
    return "K_" + name


def build_automaton(keys):
    words = [(k, name) for k, name in enumerate(keys) if not is_marker(name)]
    for _, w in words:
        for ch in w:
            if not (1 <= ord(ch) <= 255):
                sys.exit(f"character outside 1..255 in {w!r}")
    # Character tree: state = prefix.
    children = {"": {}}
    ends = {}
    order = [""]
    for k, w in words:
        for n in range(1, len(w) + 1):
            p = w[:n]
            if p not in children:
                children[p] = {}
                order.append(p)
            children[w[: n - 1]][w[n - 1]] = p
        ends[w] = k
    check = {}
    nxt = {}
    bases = {}
    used_bases = set()
    for state in order:
        offsets = sorted(ord(c) for c in children[state])
        if state in ends:
            offsets = [0] + offsets
        b = -offsets[0]
        while b in used_bases or any((b + o) in check for o in offsets):
            b += 1
        bases[state] = b
        used_bases.add(b)
        for o in offsets:
            check[b + o] = o
            nxt[b + o] = ends[state] if o == 0 else 0
        if state != "":
            parent = state[:-1]
            nxt[bases[parent] + ord(state[-1])] = b
    size = max(check) + 1
    assert min(check) >= 0
    cells_check = [0] * size
    cells_next = [0] * size
    for i, c in check.items():
        cells_check[i] = c
        cells_next[i] = nxt[i]
    for v in cells_next:
        assert -32768 <= v <= 32767, "state base does not fit 16 bits"
    return cells_check, cells_next, bases[""]


def cxx_u16(s):
    return 'u"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    src, outdir = sys.argv[1], sys.argv[2]
    keys = read_keys(src)
    check, nxt, root = build_automaton(keys)
    os.makedirs(outdir, exist_ok=True)
    enum_lines = [f"    {enumerator(n)} = {k},\n" for k, n in enumerate(keys)]
    write(os.path.join(outdir, "IdKeyEnum.inc"),
          "// Generated from data/core/idkeys.txt by tools/gen/gen_idkeys.py.\n" + "".join(enum_lines))
    out = []
    out.append("// Generated from data/core/idkeys.txt by tools/gen/gen_idkeys.py.\n")
    out.append('#include "core/IdKey.hpp"\n\n#include <cstdint>\n\nnamespace ca::core::detail {\n\n')
    out.append(f"const char16_t* const kIdKeyNames[{len(keys)}] = {{\n")
    out.extend(f"    {cxx_u16(n)},\n" for n in keys)
    out.append("};\n\n")
    out.append(f"const std::int32_t kIdKeyRootBase = {root};\n")
    out.append(f"const std::uint32_t kIdKeyCellCount = {len(check)};\n\n")
    out.append(f"const std::int32_t kIdKeyCheck[{len(check)}] = {{\n")
    for i in range(0, len(check), 16):
        out.append("    " + ", ".join(str(v) for v in check[i:i + 16]) + ",\n")
    out.append("};\n\n")
    out.append(f"const std::int16_t kIdKeyNext[{len(nxt)}] = {{\n")
    for i in range(0, len(nxt), 16):
        out.append("    " + ", ".join(str(v) for v in nxt[i:i + 16]) + ",\n")
    out.append("};\n\n}  // namespace ca::core::detail\n")
    write(os.path.join(outdir, "IdKeyTables.cpp"), "".join(out))


def write(path, text):
    # Leave an unchanged file alone so that dependents are not rebuilt.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
