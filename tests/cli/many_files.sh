#!/bin/bash
# Runs the vlint command line over many files at once: each file's output
# appears in command-line order and equals its output when linted alone;
# files above the size cap get MBIG without being read. Arguments: the vlint
# binary and the source directory.
VLINT="$1"
SRC="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Files of mixed sizes and findings, some unreadable, the fixtures among them.
python3 - "$work" "$SRC" <<'PY'
import os, shutil, sys
d, src = sys.argv[1], sys.argv[2]
names = []
for i in range(60):
    name = os.path.join(d, 'f%d.m' % i)
    kind = i % 6
    if kind == 0:
        text = 'x = 1;\n' * (1 + i * 37)
    elif kind == 1:
        text = 'y = 2 != 3;\n' * (1 + i % 5)
    elif kind == 2:
        text = 'z = (1\n'
    elif kind == 3:
        text = '%#ok\nfunction f' + str(i) + '\nend\n'
    elif kind == 4:
        text = None  # missing file
    else:
        text = 'x = [1,,2];\n' * 200
    if text is not None:
        open(name, 'w').write(text)
    names.append(name)
for root, _, files in os.walk(os.path.join(src, 'tests', 'fixtures')):
    for f in sorted(files):
        if f.endswith('.m'):
            names.insert(len(names) // 2, os.path.join(root, f))
open(os.path.join(d, 'list'), 'w').write('\n'.join(names) + '\n')
PY
mapfile -t files <"$work/list"

"$VLINT" -id -fix "${files[@]}" >"$work/all.out" 2>"$work/all.err"
status=$?
[ "$status" = 2 ] || { echo "FAIL many: status $status, expected 2"; failures=$((failures + 1)); }

# The same files one by one.
: >"$work/one.out"
: >"$work/one.err"
for f in "${files[@]}"; do
    echo "== $f" >>"$work/one.out"
    "$VLINT" -id -fix "$f" >>"$work/one.out" 2>>"$work/one.err"
done
cmp -s "$work/all.out" "$work/one.out" ||
    { echo "FAIL many: output differs from the files linted alone"; diff "$work/one.out" "$work/all.out" | head -20; failures=$((failures + 1)); }
cmp -s "$work/all.err" "$work/one.err" ||
    { echo "FAIL many: error output differs"; diff "$work/one.err" "$work/all.err" | head -20; failures=$((failures + 1)); }

# Files read by the command line are closed in groups: under a small limit
# of open files every file is still read, and nothing is left open.
(ulimit -n 16 && "$VLINT" -id -fix "${files[@]}" >"$work/few.out" 2>"$work/few.err")
cmp -s "$work/all.out" "$work/few.out" && cmp -s "$work/all.err" "$work/few.err" ||
    { echo "FAIL few descriptors: output differs"; diff "$work/all.err" "$work/few.err" | head -5; failures=$((failures + 1)); }

# A tree of more folders than a worker keeps open, named relative to the
# current folder: files of one size in every folder are read one after
# another, so the folders come in turn; some folders go missing.
mkdir "$work/tree"
tree_files=()
for d in $(seq 0 39); do
    mkdir "$work/tree/d$d"
    for s in 1 2 3; do
        printf 'y = 2 != 3;\n%.0s' $(seq 1 $((s * 5 + d % 3))) >"$work/tree/d$d/s$s.m"
        tree_files+=("d$d/s$s.m")
    done
    [ $((d % 13)) = 5 ] && tree_files+=("gone$d/s1.m")
done
: >"$work/tree.one"
for f in "${tree_files[@]}"; do
    echo "== $f" >>"$work/tree.one"
    (cd "$work/tree" && "$VLINT" -id "$f" >>"$work/tree.one" 2>&1)
done
(cd "$work/tree" && "$VLINT" -id "${tree_files[@]}" >"$work/tree.all" 2>&1)
(cd "$work/tree" && taskset -c 0 "$VLINT" -id "${tree_files[@]}" >"$work/tree.core" 2>&1)
(cd "$work/tree" && ulimit -n 40 && "$VLINT" -id "${tree_files[@]}" >"$work/tree.few" 2>&1)
for run in all core few; do
    cmp -s "$work/tree.one" "$work/tree.$run" ||
        { echo "FAIL tree ($run): output differs"; diff "$work/tree.one" "$work/tree.$run" | head -5; failures=$((failures + 1)); }
done

# Outputs of several MB in all, large and small ones and failures mixed:
# results handed on are freed in batches, and none is lost or mixed up.
mkdir "$work/big"
big_files=()
for i in $(seq 0 11); do
    case $((i % 3)) in
        0) printf 'x = [1,,2];\n%.0s' $(seq 1 $((700 + i))) >"$work/big/b$i.m" ;;
        1) printf 'y = %d;\n' "$i" >"$work/big/b$i.m" ;;
        2) ;;  # missing
    esac
    big_files+=("b$i.m")
done
: >"$work/big.one"
for f in "${big_files[@]}"; do
    echo "== $f" >>"$work/big.one"
    (cd "$work/big" && "$VLINT" -tree -id "$f" >>"$work/big.one" 2>&1)
done
(cd "$work/big" && "$VLINT" -tree -id "${big_files[@]}" >"$work/big.all" 2>&1)
(cd "$work/big" && taskset -c 0 "$VLINT" -tree -id "${big_files[@]}" >"$work/big.core" 2>&1)
[ "$(stat -c %s "$work/big.one")" -gt 2000000 ] || { echo "FAIL big: outputs too small to test"; failures=$((failures + 1)); }
for run in all core; do
    cmp -s "$work/big.one" "$work/big.$run" ||
        { echo "FAIL big ($run): output differs"; diff "$work/big.one" "$work/big.$run" | head -5; failures=$((failures + 1)); }
done

# Sparse files over the size cap (64 MiB) are refused before they are read.
truncate -s $((64 * 1048576 + 1)) "$work/over.m"
truncate -s 3G "$work/huge.m"
printf 'x = 1;\n' >"$work/small.m"
timeout 60 "$VLINT" -id "$work/over.m" "$work/small.m" "$work/huge.m" >"$work/out" 2>"$work/err"
got=$?
expected="== $work/over.m
L 1 (C 1): MBIG: The file '$work/over.m' is too large to analyse.
== $work/small.m
== $work/huge.m
L 1 (C 1): MBIG: The file '$work/huge.m' is too large to analyse."
[ "$got" = 1 ] && [ "$(cat "$work/out")" = "$expected" ] && [ ! -s "$work/err" ] ||
    { echo "FAIL cap: status $got"; cat "$work/out" "$work/err" | head; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "all many-file command-line cases pass"
exit $((failures != 0))
