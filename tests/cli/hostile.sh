#!/bin/bash
# Runs the vlint command line on generated hostile sources: each run must end
# by itself, without a signal or a sanitizer report, with the expected first
# message, on a 1 MB stack. Arguments: the vlint binary and the source
# directory.
VLINT="$1"
SRC="$2"
# Every run, and every thread it starts, gets a 1 MB stack.
ulimit -s 1024 || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Writes the generated sources into $work.
python3 - "$work" <<'PY'
import os, sys
d = sys.argv[1]
def w(name, data):
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode())
def chain(op, n): return 'x = ' + ('a' + op) * (n - 1) + 'a;\n'
def nested(o, c, n): return 'x = ' + o * n + 'a' + c * n + ';\n'
w('plus20k.m', chain('+', 20000))
w('plus200k.m', chain('+', 200000))
w('plus9990.m', chain('+', 9990))
w('power9990.m', chain('^', 9990))
w('transposes9990.m', 'x = a' + "'" * 9990 + ';\n')
w('unary20k.m', 'x = ' + '- ' * 20000 + 'a;\n')
w('paren255.m', nested('(', ')', 255))
w('paren257.m', nested('(', ')', 257))
w('paren5000.m', nested('(', ')', 5000))
w('brackets5000.m', nested('[', ']', 5000))
w('cells257.m', nested('{', '}', 257))
w('ifs300.m', 'if a\n' * 300 + 'x = 1;\n' + 'end\n' * 300)
w('functions300.m', ''.join('function f%d\n' % i for i in range(300)) + 'end\n' * 300)
w('comments65.m', '%{\n' * 65 + 'x\n' + '%}\n' * 65 + 'y = 1;\n')
w('line1mb.m', "x = '" + 'a' * (1 << 20) + "';\n")
w('file5mb.m', 'x = 1; % padding text\n' * (5 * (1 << 20) // 23))
w('nul.m', b'x = 1;\0y = 2;\n\0\0\0z\0=\0;\n')
w('badutf8.m', b"x = '\xff\xfe\x80\xc3';\n\xed\xa0\x80 = 1;\ny\xc0\xaf = 2;\n")
w('utf16halves.m', b'\xff\xfex\x00 \x00=\x00 \x00\x00\xd8;\x00\n\x00')
w('crs.m', 'x = 1;\ry = 2;\r\r% c\rz = (1\r')
w('continuations.m', '...\n' * 20000)
w('syntax20k.m', ')\n' * 20000)
w('open20k.m', 'x = (1\n' * 20000)
w('pragmas20k.m', 'x = 1 != 2; %#ok\n' * 20000)
w('classdef.m', 'classdef C\nproperties\n' + ''.join('p%d = %d;\n' % (i, i) for i in range(5000)) + 'end\nend\n')
w('ends.m', 'end\n' * 5000)
w('endeverywhere.m', 'end = end;\nx(end, end) = end(end);\nend.end = 1;\nfunction end\nend\n')
PY

# check NAME STATUS FIRST-LINE-PREFIX [ARGS...]: the run ends with STATUS and
# no error output, and its first line starts with the prefix.
check() {
    local name="$1" status="$2" first="$3"
    shift 3
    timeout 60 "$VLINT" -id "$@" "$work/$name.m" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    if [ "$got" = 124 ]; then
        echo "FAIL $name: did not finish"; failures=$((failures + 1)); return
    fi
    if [ "$got" != "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; head -c 2000 "$work/err"; failures=$((failures + 1))
    fi
    if [ -s "$work/err" ]; then
        echo "FAIL $name: error output"; head -c 2000 "$work/err"; failures=$((failures + 1))
    fi
    local line
    line=$(head -1 "$work/out")
    if [ "${line#"$first"}" = "$line" ] && [ -n "$first" ]; then
        echo "FAIL $name: first line '$line', expected '$first...'"; failures=$((failures + 1))
    fi
    if [ -z "$first" ] && [ -s "$work/out" ]; then
        echo "FAIL $name: unexpected output '$line'"; failures=$((failures + 1))
    fi
}

# The last line of the previous run starts with the prefix.
check_last() {
    local line
    line=$(tail -1 "$work/out")
    [ "${line#"$2"}" != "$line" ] || { echo "FAIL $1: last line '$line', expected '$2...'"; failures=$((failures + 1)); }
}

nolimits=(-maxDepthExpression=0 -maxParentExpression=0 -maxDecorateTree=0)
check plus20k 1 "L 1 (C 1): MXASET: "
check plus200k 1 "L 1 (C 1): MXASET: "
check plus20k 1 "L 1 (C 1): MXASET: " "${nolimits[@]}"
check plus9990 0 "" "${nolimits[@]}"
check power9990 0 "" "${nolimits[@]}"
check transposes9990 0 "" "${nolimits[@]}"
check unary20k 1 "L 1 (C 1): NOSPC: "
check paren255 0 ""
check paren257 1 "L 1 (C 261): DEEPN: "
check paren5000 1 "L 1 (C 261): DEEPN: "
check brackets5000 1 "L 1 (C 261): MDEEP: "
check cells257 1 "L 1 (C 261): MDEEP: "
check ifs300 1 "L 257 (C 1-2): DEEPS: "
check functions300 1 "L 300 (C 1-8): DEEPN: "
check comments65 1 "L 65 (C 1-2): DEEPC: "
check line1mb 0 ""
check file5mb 0 ""
check nul 1 "L 1 (C 7): BADCH: "
check badutf8 1 "L 2 (C 1-3): BADCH: "
check utf16halves 1 "L 1 (C 5): BADCH: "
check crs 1 "L 5 (C 5): EOLPAR: " -CFG:0NOPTS
check continuations 0 ""
check syntax20k 1 "L 1 (C 1): SYNER: "
grep -q "^L 1 (C 1): TMSMS: " "$work/out" || { echo "FAIL syntax20k: no TMSMS"; failures=$((failures + 1)); }
check open20k 1 "L 1 (C 5): EOLPAR: " -CFG:0NOPTS
check_last open20k "L 1 (C 1): TMMSG: "
check pragmas20k 0 ""
check classdef 0 ""
check ends 1 "L 1 (C 1-3): SYNER: "
check endeverywhere 1 "L 1 (C "

# Sources that are not text files are refused with a message, without
# waiting on them.
mkfifo "$work/fifo.m"
for f in "$work" /dev/null "$work/fifo.m"; do
    timeout 60 "$VLINT" "$f" >"$work/out" 2>"$work/err" </dev/null
    got=$?
    [ "$got" = 2 ] && grep -q "is not a text file" "$work/err" ||
        { echo "FAIL not a file $f: status $got"; failures=$((failures + 1)); }
done

[ "$failures" = 0 ] && echo "all hostile command-line cases pass"
exit $((failures != 0))
