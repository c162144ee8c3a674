#!/usr/bin/env python3
"""Checks the built-in catalogue data and generates its C++ tables.

Usage: catgen.py <data dir> <output dir>
       catgen.py --ids <data dir> <output dir>
       catgen.py --seed <data dir> <output dir>

Reads messages.tsv, fixes.tsv, groups.tsv, members.tsv and keys.tsv from the
data directory (formats in data/catalogue/README.md) and writes:
  CatalogueKeys.hpp  one key class per line of keys.tsv
  CatalogueRows.cpp  the row tables that the builders loop over
or, with --ids:
  MessageIds.hpp     one accessor per message, template, fix and group ID
or, with --seed:
  InternSeed.cpp     the texts the intern table starts with: the empty text,
                     then every ID in the order the catalogue interns them

The accessor of an ID is named after the ID. IDs are letters and digits
only, so they are valid C++ names; one that is a C++ word or a standard macro
gets a trailing "_" (no ID holds a "_", so names stay one to one).

Every inconsistency (duplicate IDs, unknown groups or keys, a key whose
argument count differs from the number of holes, malformed cells, ...) is
reported as file:line and fails the run, so bad rows fail the build.
"""
import json
import os
import re
import sys

STATES = ("off", "offHidden", "on", "onAlways")
SEVERITIES = (0, 1, 2, 3, 4, 5)
MAX_ARGS = 4
ID_RE = re.compile(r"^[A-Za-z][A-Za-z0-9]*$")
KEY_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
TAG_RE = re.compile(r"^Q[0-9]{4}[ab]$")
CPP_WORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq""".split())
# Macros of the standard headers that a key class name would collide with.
STD_MACROS = set("""EOF NULL BUFSIZ FILENAME_MAX FOPEN_MAX L_tmpnam TMP_MAX SEEK_SET SEEK_CUR
SEEK_END EXIT_SUCCESS EXIT_FAILURE RAND_MAX MB_CUR_MAX NAN INFINITY HUGE_VAL EDOM ERANGE EILSEQ
CHAR_BIT CHAR_MAX CHAR_MIN INT_MAX INT_MIN LONG_MAX LONG_MIN SHRT_MAX SHRT_MIN UINT_MAX ULONG_MAX
USHRT_MAX SCHAR_MAX SCHAR_MIN UCHAR_MAX CLOCKS_PER_SEC DOMAIN SING OVERFLOW UNDERFLOW TLOSS PLOSS
assert errno stdin stdout stderr unix linux""".split())


class DataError(Exception):
    pass


class Reader:
    """Rows of a TSV data file, with the line number of each."""

    def __init__(self, path, columns):
        self.path = path
        self.errors = []
        self.rows = []
        with open(path, encoding="utf-8") as f:
            for num, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                cells = line.split("\t")
                if len(cells) != columns:
                    self.fail(num, f"expected {columns} cells, found {len(cells)}")
                    continue
                self.rows.append((num, [c if c != "-" else "" for c in cells]))

    def fail(self, num, text):
        self.errors.append(f"{self.path}:{num}: {text}")


def json_texts(reader, num, cell, what):
    if cell == "":
        return []
    try:
        value = json.loads(cell)
    except json.JSONDecodeError as e:
        reader.fail(num, f"{what}: not a JSON array of strings ({e})")
        return []
    if not isinstance(value, list) or not all(isinstance(v, str) for v in value):
        reader.fail(num, f"{what}: not a JSON array of strings")
        return []
    return value


def id_list(reader, num, cell, what):
    if cell == "":
        return []
    items = cell.split(",")
    for item in items:
        if not item or any(c.isspace() for c in item):
            reader.fail(num, f"{what}: bad ID {item!r}")
    return items


def number(reader, num, cell, what, allowed=None):
    try:
        value = int(cell)
    except ValueError:
        reader.fail(num, f"{what}: {cell!r} is not a number")
        return 0
    if allowed is not None and value not in allowed:
        reader.fail(num, f"{what}: {value} is not one of {sorted(allowed)}")
    return value


def load(data_dir):
    p = lambda name: os.path.join(data_dir, name)
    readers = []

    keys_r = Reader(p("keys.tsv"), 2)
    readers.append(keys_r)
    keys = {}
    key_order = []
    key_line = {}
    for num, (key, args) in keys_r.rows:
        if not KEY_RE.match(key):
            keys_r.fail(num, f"key {key!r} is not a valid class name")
        elif key in CPP_WORDS or key in STD_MACROS:
            keys_r.fail(num, f"key {key!r} collides with a C++ word or standard macro")
        if key in keys:
            keys_r.fail(num, f"duplicate key {key}")
            continue
        keys[key] = number(keys_r, num, args, "arguments", range(MAX_ARGS + 1))
        key_order.append(key)
        key_line[key] = num
    used_keys = set()

    def use_key(reader, num, key, count, what):
        if key not in keys:
            reader.fail(num, f"{what}: unknown key {key}")
            return
        used_keys.add(key)
        if keys[key] != count:
            reader.fail(num, f"{what}: key {key} takes {keys[key]} arguments but there are {count} holes")

    groups_r = Reader(p("groups.tsv"), 3)
    readers.append(groups_r)
    groups = []
    group_ids = set()
    for num, (gid, prio, internal) in groups_r.rows:
        if not ID_RE.match(gid):
            groups_r.fail(num, f"bad group ID {gid!r}")
        if gid in group_ids:
            groups_r.fail(num, f"duplicate group {gid}")
        group_ids.add(gid)
        if internal not in ("yes", "no"):
            groups_r.fail(num, f"internal must be yes or no, not {internal!r}")
        groups.append(dict(id=gid, priority=number(groups_r, num, prio, "priority"),
                           internal=internal == "yes"))
        use_key(groups_r, num, gid, 0, gid)

    msg_r = Reader(p("messages.tsv"), 14)
    readers.append(msg_r)
    messages = {m: [] for m in ("T", "1", "2", "3", "4", "5")}
    msg_by_id = {}
    for num, c in msg_r.rows:
        (mapno, mid, sev, grp, state, holes, key, anchor, folder, hmap,
         rels, sec, defaults, feature) = c
        what = mid
        if mapno not in messages:
            msg_r.fail(num, f"unknown map {mapno!r}")
            continue
        if not ID_RE.match(mid):
            msg_r.fail(num, f"bad message ID {mid!r}")
        if mid in msg_by_id:
            msg_r.fail(num, f"duplicate message ID {mid} (first on line {msg_by_id[mid]['line']})")
        if grp not in group_ids:
            msg_r.fail(num, f"{what}: unknown group {grp!r}")
        if state not in STATES:
            msg_r.fail(num, f"{what}: unknown state {state!r}")
        specs = []
        if holes:
            for h in holes.split(","):
                specs.append(number(msg_r, num, h, f"{what}: format specifier", range(8)))
        use_key(msg_r, num, key, len(specs), what)
        if (anchor == "") != (folder == "") or (folder == "") != (hmap == ""):
            msg_r.fail(num, f"{what}: anchor, help folder and help map must be all set or all empty")
        releases = []
        for pair in rels.split():
            k, _, tag = pair.partition(":")
            kv = number(msg_r, num, k, f"{what}: release key", range(4))
            if not TAG_RE.match(tag):
                msg_r.fail(num, f"{what}: bad release tag {tag!r}")
            if releases and kv <= releases[-1][0]:
                msg_r.fail(num, f"{what}: release keys must ascend")
            releases.append((kv, tag))
        dtexts = json_texts(msg_r, num, defaults, f"{what}: defaults")
        if dtexts and len(dtexts) != len(specs):
            msg_r.fail(num, f"{what}: {len(dtexts)} default hole texts for {len(specs)} holes")
        m = dict(line=num, map=mapno, id=mid, severity=number(msg_r, num, sev, f"{what}: severity", SEVERITIES),
                 group=grp, state=state, specs=specs, key=key, anchor=anchor, folder=folder, hmap=hmap,
                 releases=releases, secondary=id_list(msg_r, num, sec, f"{what}: secondary"),
                 defaults=dtexts, feature=feature)
        messages[mapno].append(m)
        msg_by_id.setdefault(mid, m)

    fix_r = Reader(p("fixes.tsv"), 5)
    readers.append(fix_r)
    fixes = []
    fix_ids = set()
    for num, (fid, used, rel, key, defaults) in fix_r.rows:
        if not ID_RE.match(fid):
            fix_r.fail(num, f"bad fix ID {fid!r}")
        if fid in fix_ids:
            fix_r.fail(num, f"duplicate fix ID {fid}")
        if fid in msg_by_id:
            fix_r.fail(num, f"fix ID {fid} is also a message ID")
        fix_ids.add(fid)
        used_with = []
        for u in id_list(fix_r, num, used, f"{fid}: used with"):
            # "~ID" keeps an ID that names no built-in message, on purpose.
            if u.startswith("~"):
                u = u[1:]
                if u in msg_by_id:
                    fix_r.fail(num, f"{fid}: {u} is a message ID; drop the ~")
            elif u not in msg_by_id or msg_by_id[u]["map"] == "T":
                fix_r.fail(num, f"{fid}: used with unknown message {u}")
            used_with.append(u)
        if not used_with:
            fix_r.fail(num, f"{fid}: used with no message")
        if len(set(used_with)) != len(used_with):
            fix_r.fail(num, f"{fid}: a message is listed twice")
        dtexts = json_texts(fix_r, num, defaults, f"{fid}: defaults")
        key = key or fid
        use_key(fix_r, num, key, len(dtexts), fid)
        fixes.append(dict(id=fid, used=used_with, reliability=number(fix_r, num, rel, f"{fid}: reliability", (0, 1)),
                          key=key, defaults=dtexts))

    mem_r = Reader(p("members.tsv"), 2)
    readers.append(mem_r)
    members = {}
    member_of = {}
    for num, (gid, mid) in mem_r.rows:
        if gid not in group_ids:
            mem_r.fail(num, f"unknown group {gid!r}")
            continue
        m = msg_by_id.get(mid)
        if m is None or m["map"] == "T":
            mem_r.fail(num, f"unknown message {mid!r}")
            continue
        if mid in member_of:
            mem_r.fail(num, f"{mid} is already a member of {member_of[mid]}")
            continue
        if m["group"] != gid:
            mem_r.fail(num, f"{mid} belongs to group {m['group']}, not {gid}")
        member_of[mid] = gid
        members.setdefault(gid, []).append(mid)
    for gid in group_ids - set(members):
        mem_r.fail(0, f"group {gid} has no members")
    for mid, m in msg_by_id.items():
        if m["map"] != "T" and mid not in member_of:
            msg_r.fail(m["line"], f"{mid} is in no member list")

    for key in key_order:
        if key not in used_keys:
            keys_r.fail(key_line[key], f"key {key} is used by no entry")

    # Texts may use at most as many holes as their key takes arguments.
    texts_path = p("texts.tsv")
    if os.path.exists(texts_path):
        with open(texts_path, encoding="utf-8") as f:
            for num, line in enumerate(f, 1):
                if not line.strip() or line.startswith("#") or "\t" not in line:
                    continue
                key, text = line.rstrip("\n").split("\t", 1)
                holes = [int(h) for h in re.findall(r"(?<!\{)\{([0-9]+)\}", text)]
                if key in keys and holes and max(holes) > keys[key]:
                    keys_r.errors.append(f"{texts_path}:{num}: text of {key} uses hole {{{max(holes)}}} "
                                         f"but the key takes {keys[key]} arguments")

    errors = [e for r in readers for e in r.errors]
    if errors:
        raise DataError("\n".join(errors))
    return dict(keys=[(k, keys[k]) for k in key_order], groups=groups, messages=messages,
                fixes=fixes, members=members)


def u16(text):
    """A C++ u"" literal for text, with quotes, backslashes and anything
    outside printable ASCII escaped."""
    out = []
    for ch in text:
        o = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "?":
            out.append("\\?")  # no trigraphs
        elif 0x20 <= o < 0x7F:
            out.append(ch)
        elif o <= 0xFFFF:
            out.append("\\u%04X" % o)
        else:
            out.append("\\U%08X" % o)
    return 'u"' + "".join(out) + '"'


def c8(text):
    assert all(0x20 <= ord(c) < 0x7F and c not in '"\\' for c in text), text
    return '"' + text + '"'


class Pool:
    """Shared constant arrays that rows point into by (first, count)."""

    def __init__(self):
        self.texts = []
        self.specs = []
        self.releases = []

    def add_texts(self, items):
        first = len(self.texts)
        self.texts.extend(items)
        return first, len(items)

    def add_specs(self, items):
        first = len(self.specs)
        self.specs.extend(items)
        return first, len(items)

    def add_releases(self, items):
        first = len(self.releases)
        self.releases.extend(items)
        return first, len(items)


HEADER_NOTE = "// Generated by tools/catgen/catgen.py from data/catalogue/; do not edit.\n"


def write_keys(cat, path):
    lines = [HEADER_NOTE,
             "// One catalogue key class per text key, named after it.\n",
             "#pragma once\n\n#include \"autogeneration/KeyClass.hpp\"\n\n",
             "namespace ZizuDavirudo::caBuiltins {\n\n"]
    for key, args in cat["keys"]:
        lines.append(f"VLINT_CATALOGUE_KEY{args}({key})\n")
    lines.append("\n}  // namespace ZizuDavirudo::caBuiltins\n")
    write_file(path, "".join(lines))


STATE_EXPR = {s: f"EnabledStateIndex::{s}" for s in STATES}


class Chars:
    """One array of zero-ended texts that rows refer to by offset; offset 0
    is the empty text and equal texts share one place."""

    def __init__(self, literal):
        self.literal = literal
        self.parts = [""]
        self.at = {"": 0}
        self.size = 1

    def add(self, text):
        if text not in self.at:
            self.at[text] = self.size
            self.parts.append(text)
            self.size += len(text.encode("utf-16-le")) // 2 + 1 if self.literal is u16 else len(text) + 1
        return self.at[text]

    def definition(self, ctype, name):
        # One literal per text, each ending in an explicit zero, so no escape
        # runs into the next text; the literal's own final zero ends the array.
        pieces = [self.literal(t)[:-1] + '\\0"' for t in self.parts]
        pieces[-1] = self.literal(self.parts[-1])
        return f"constexpr {ctype} {name}[] =\n    " + "\n    ".join(pieces) + ";\n"


def write_rows(cat, path):
    pool = Pool()
    chars = Chars(u16)
    narrow = Chars(c8)
    body = []
    key_index = {key: i for i, (key, _) in enumerate(cat["keys"])}

    def message_rows(name, rows):
        body.append(f"constexpr MessageRow {name}[] = {{\n")
        for m in rows:
            sf, sc = pool.add_specs(m["specs"])
            xf, xc = pool.add_texts(m["secondary"])
            df, dc = pool.add_texts(m["defaults"])
            rf, rc = pool.add_releases(m["releases"])
            texts = ", ".join(str(chars.add(m[f])) for f in ("id", "group", "anchor", "folder", "hmap"))
            body.append(
                f"    {{{texts}, {narrow.add(m['feature'])}, {key_index[m['key']]}, {m['severity']}, "
                f"{STATE_EXPR[m['state']]}, {{{sf}, {sc}}}, {{{xf}, {xc}}}, {{{df}, {dc}}}, {{{rf}, {rc}}}}},"
                f"  // {m['id']}\n")
        body.append("};\n\n")

    message_rows("kTemplateRowData", cat["messages"]["T"])
    for i in range(1, 6):
        message_rows(f"kMap{i}RowData", cat["messages"][str(i)])

    body.append("constexpr FixRow kFixRowData[] = {\n")
    for x in cat["fixes"]:
        uf, uc = pool.add_texts(x["used"])
        df, dc = pool.add_texts(x["defaults"])
        body.append(f"    {{{chars.add(x['id'])}, {key_index[x['key']]}, {x['reliability']}, {{{uf}, {uc}}}, "
                    f"{{{df}, {dc}}}}},  // {x['id']}\n")
    body.append("};\n\n")

    body.append("constexpr GroupRow kGroupRowData[] = {\n")
    for g in cat["groups"]:
        body.append(f"    {{{chars.add(g['id'])}, {g['priority']}u, {'true' if g['internal'] else 'false'}, "
                    f"{key_index[g['id']]}}},  // {g['id']}\n")
    body.append("};\n\n")

    body.append("constexpr MemberList kMemberListData[] = {\n")
    for gid, ids in cat["members"].items():
        mf, mc = pool.add_texts(ids)
        body.append(f"    {{{chars.add(gid)}, {{{mf}, {mc}}}}},\n")
    body.append("};\n\n")

    key_rows = []
    for key, args in cat["keys"]:
        key_rows.append(f"    {{{narrow.add(key)}, {len(key)}, {args}}},  // {key}\n")

    ids = interned_ids(cat)
    seeds = seed_texts(cat)
    seed_index = {t: i for i, t in enumerate(seeds)}
    id_rows = [f"    {{{chars.add(ident)}, {u16_length(ident)}}},\n" for ident in ids]
    text_rows = [f"    {chars.add(t)},\n" for t in pool.texts or [""]]
    release_rows = [f"    {{{k}, {chars.add(tag)}}},\n" for k, tag in pool.releases or [(0, "")]]

    out = [HEADER_NOTE, "#include \"autogeneration/CatalogueRows.hpp\"\n\n",
           "#include <cstdint>\n\n",
           "namespace ca::autogeneration::rows {\n\n"]
    out.append(chars.definition("char16_t", "kChars"))
    out.append("\n")
    out.append(narrow.definition("char", "kNarrowChars"))
    out.append("\nnamespace {\n\n")
    out.append("constexpr IdText kIdTextData[] = {\n")
    out.extend(id_rows or ["    {0, 0},\n"])
    out.append("};\n\n")
    out.append("constexpr std::uint32_t kIdSeedData[] = {\n")
    out.extend(f"    {seed_index[ident]},\n" for ident in ids)
    if not ids:
        out.append("    0,\n")
    out.append("};\n\n")
    out.append("constexpr TextAt kTextPoolData[] = {\n")
    out.extend(text_rows)
    out.append("};\n\n")
    out.append("constexpr std::uint8_t kSpecPoolData[] = {\n    ")
    out.append(", ".join(str(s) for s in (pool.specs or [0])))
    out.append("\n};\n\n")
    out.append("constexpr ReleaseEntry kReleasePoolData[] = {\n")
    out.extend(release_rows)
    out.append("};\n\n")
    out.append("constexpr KeyRow kKeyRowData[] = {\n")
    out.extend(key_rows or ["    {0, 0, 0},\n"])
    out.append("};\n\n")
    out.extend(body)
    out.extend(slot_tables(cat, seed_index))
    out.append("}  // namespace\n\n")
    out.append("const std::span<const TextAt> kTextPool{kTextPoolData};\n")
    out.append("const std::span<const std::uint8_t> kSpecPool{kSpecPoolData};\n")
    out.append("const std::span<const ReleaseEntry> kReleasePool{kReleasePoolData};\n")
    out.append(f"const std::span<const KeyRow> kKeyRows{{kKeyRowData, {len(cat['keys'])}}};\n")
    out.append("const std::span<const MessageRow> kTemplateRows{kTemplateRowData};\n")
    out.append("const std::span<const MessageRow> kMessageMapRows[5] = {\n")
    out.append("".join(f"    std::span<const MessageRow>{{kMap{i}RowData}},\n" for i in range(1, 6)))
    out.append("};\n")
    out.append("const std::span<const FixRow> kFixRows{kFixRowData};\n")
    out.append("const std::span<const GroupRow> kGroupRows{kGroupRowData};\n")
    out.append("const std::span<const MemberList> kMemberLists{kMemberListData};\n")
    n = len(ids)
    out.append(f"const std::span<const IdText> kIdTexts{{kIdTextData, {n}}};\n")
    out.append(f"const std::span<const std::uint32_t> kIdSeeds{{kIdSeedData, {n}}};\n")
    out.append("const std::span<const MessageSlot> kMessageSlots{kMessageSlotData};\n")
    out.append("const std::span<const std::uint32_t> kFeatureSlots{kFeatureSlotData, kFeatureSlotCount};\n")
    out.append("const std::span<const std::uint32_t> kGroupSlotRows{kGroupSlotRowData, kGroupSlotCount};\n")
    out.append("const std::span<const std::uint32_t> kMessageSlotByIndex{kMessageSlotByIndexData};\n")
    out.append("const std::span<const std::uint32_t> kFixRowByIndex{kFixRowByIndexData};\n")
    out.append("const std::span<const std::uint32_t> kGroupSlotByIndex{kGroupSlotByIndexData};\n\n")
    out.append("}  // namespace ca::autogeneration::rows\n")
    write_file(path, "".join(out))


NO_SLOT = 0xFFFFFFFF


def slot_tables(cat, seed_index):
    """The shared catalogue's lookup tables by intern index: a slot for each
    message ID (the first of its rows in the five maps wins), the first fix
    row and a slot for each group ID (the first row wins), with the rows of
    the slots and the message slots whose state follows a feature."""
    ids = interned_ids(cat)
    size = max((seed_index[i] for i in ids), default=0) + 1
    message_slot = [NO_SLOT] * size
    fix_row = [NO_SLOT] * size
    group_slot = [NO_SLOT] * size
    slots, features, group_rows = [], [], []
    number = 0
    for t in range(5):
        for i, m in enumerate(cat["messages"][str(t + 1)]):
            k = seed_index[m["id"]]
            if message_slot[k] == NO_SLOT:
                message_slot[k] = len(slots)
                if m["feature"]:
                    features.append(len(slots))
                slots.append((t, i, number))
            number += 1
    for r, x in enumerate(cat["fixes"]):
        k = seed_index[x["id"]]
        if fix_row[k] == NO_SLOT:
            fix_row[k] = r
    for r, g in enumerate(cat["groups"]):
        k = seed_index[g["id"]]
        if group_slot[k] == NO_SLOT:
            group_slot[k] = len(group_rows)
            group_rows.append(r)

    def numbers(name, values):
        body = ", ".join(str(v) + ("u" if v == NO_SLOT else "") for v in values)
        return f"constexpr std::uint32_t {name}[] = {{\n    {body or '0'}\n}};\n"

    out = ["constexpr MessageSlot kMessageSlotData[] = {\n"]
    out.extend(f"    {{{t}, {i}, {n}}},\n" for t, i, n in slots or [(0, 0, 0)])
    out.append("};\n")
    out.append(f"constexpr std::size_t kFeatureSlotCount = {len(features)};\n")
    out.append(numbers("kFeatureSlotData", features))
    out.append(f"constexpr std::size_t kGroupSlotCount = {len(group_rows)};\n")
    out.append(numbers("kGroupSlotRowData", group_rows))
    out.append(numbers("kMessageSlotByIndexData", message_slot))
    out.append(numbers("kFixRowByIndexData", fix_row))
    out.append(numbers("kGroupSlotByIndexData", group_slot))
    out.append("\n")
    return out


def interned_ids(cat):
    """Every row's ID in the order the catalogue interns them: the five
    message maps, fixes, groups, templates."""
    return ([m["id"] for i in range(1, 6) for m in cat["messages"][str(i)]] + [x["id"] for x in cat["fixes"]] +
            [g["id"] for g in cat["groups"]] + [m["id"] for m in cat["messages"]["T"]])


def seed_texts(cat):
    """The intern table's first texts: the empty text, then each ID once."""
    return list(dict.fromkeys([""] + interned_ids(cat)))


def u16_length(text):
    return len(text.encode("utf-16-le")) // 2


def write_seed(cat, path):
    texts = seed_texts(cat)
    n = len(texts)
    chars = Chars(u16)
    rows = [f"    SeedText{{{chars.add(t)}, {u16_length(t)}}},\n" for t in texts]
    out = [HEADER_NOTE,
           "#include \"platform/base/InternSeed.hpp\"\n\n",
           "namespace ca::astapi::seed {\n\nnamespace {\n\n",
           chars.definition("char16_t", "kChars"), "\n",
           f"constexpr std::array<SeedText, {n}> kTexts = {{\n"]
    out.extend(rows)
    out.append("};\n\n")
    out.append("constexpr std::array<std::uint64_t, kSlots> kSlotData = slotsOf(kChars, kTexts);\n\n")
    out.append("}  // namespace\n\n")
    out.append(f"Seed seedTexts() {{ return Seed{{kChars, kTexts.data(), {n}, kSlotData.data()}}; }}\n\n")
    out.append("}  // namespace ca::astapi::seed\n")
    write_file(path, "".join(out))


def accessor_name(ident):
    """The C++ name of an ID's accessor (see the module text)."""
    return ident + "_" if ident in CPP_WORDS or ident in STD_MACROS else ident


ID_NAMESPACES = (
    ("msg", "built-in messages"),
    ("tmpl", "template messages"),
    ("fix", "built-in fixes"),
    ("group", "groups"),
)


def write_ids(cat, path):
    """Inline accessors returning a function-local static StringId, so each
    ID is interned once per process and a misspelt ID does not compile."""
    ids = {
        "msg": [m["id"] for i in range(1, 6) for m in cat["messages"][str(i)]],
        "tmpl": [m["id"] for m in cat["messages"]["T"]],
        "fix": [x["id"] for x in cat["fixes"]],
        "group": [g["id"] for g in cat["groups"]],
    }
    lines = [HEADER_NOTE,
             "// Checked names of the catalogue's IDs: ca::ids::msg::NOSEMI() is the\n",
             "// interned ID \"NOSEMI\". An ID that is a C++ word or a standard macro has a\n",
             "// trailing \"_\" in its accessor's name.\n",
             "#pragma once\n\n#include \"platform/base/StringId.hpp\"\n\n",
             "namespace ca::ids {\n"]
    for ns, what in ID_NAMESPACES:
        lines.append(f"\n// The {what}.\nnamespace {ns} {{\n")
        for ident in ids[ns]:
            lines.append(f"inline const ca::astapi::StringId& {accessor_name(ident)}() {{ "
                         f"static const ca::astapi::StringId id({u16(ident)}); return id; }}\n")
        lines.append(f"}}  // namespace {ns}\n")
    lines.append("\n}  // namespace ca::ids\n")
    write_file(path, "".join(lines))


def write_file(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    mode = argv[1] if len(argv) == 4 and argv[1] in ("--ids", "--seed") else ""
    if mode:
        argv = argv[:1] + argv[2:]
    if len(argv) != 3:
        sys.exit(__doc__)
    data_dir, out_dir = argv[1], argv[2]
    try:
        cat = load(data_dir)
    except DataError as e:
        sys.stderr.write(f"{e}\ncatgen: the catalogue data has errors\n")
        return 1
    os.makedirs(out_dir, exist_ok=True)
    if mode == "--ids":
        write_ids(cat, os.path.join(out_dir, "MessageIds.hpp"))
        return 0
    if mode == "--seed":
        write_seed(cat, os.path.join(out_dir, "InternSeed.cpp"))
        return 0
    write_keys(cat, os.path.join(out_dir, "CatalogueKeys.hpp"))
    write_rows(cat, os.path.join(out_dir, "CatalogueRows.cpp"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
