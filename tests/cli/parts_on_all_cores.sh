#!/bin/bash
# A large file of many functions, whose types settle on every core, prints
# what it prints on one core: the same messages, ITERS at the same place, the
# same exit status. Arguments: the vlint binary and the source directory.
# shellcheck source=lib/cores.sh
. "$(dirname "$0")/lib/cores.sh"

python3 - "$work/big.m" <<'PY'
import sys
chain = '  while c\n' + ''.join('    a%d = a%d;\n' % (k, k + 1) for k in range(1, 100)) + "    a100 = 'x';\n  end\n"
bodies = [
    '  n = 0;\n  for k = 1:3\n    n = n + 1;\n  end\n  a = n;\n',
    "  a = 1; b = 1;\n  for k = 1:2\n    d = b;\n    b = a;\n    a = 'x';\n  end\n  disp(d);\n",
    '  x = 1;\n  while x < 10\n    x = x + 0.5;\n    y = x;\n  end\n  disp(y);\n  z = y != 2;\n',
    "  c = {};\n  d = 1;\n  for k = 1:2\n    c{k} = d;\n    d = 'a';\n  end\n",
    '  if iscell(c)\n    b = c;\n    disp(b);\n  end\n  q = [];\n  for k = 1:3\n    q(k) = k;\n  end\n',
]
out = ['s = 1;\nt = 2;\nwhile true\n  u = t;\n  t = s;\n  s = {};\nend\n']
for k in range(3000):
    out.append('function [a, n] = f%d(c)\n' % k)
    out.append(chain if k in (1200, 2100, 2990) else bodies[k % len(bodies)])
    out.append('end\n')
open(sys.argv[1], 'w').write(''.join(out))
PY

size=$(wc -c < "$work/big.m")
[ "$size" -ge 262144 ] || { echo "FAIL: the file is too small to settle on every core ($size)"; exit 1; }
for words in "" "-id" "-id -fix"; do
    # shellcheck disable=SC2086
    same_on_one_cpu "$words" big.m $words
    grep -q ITERS "$work/one" || [ -z "$words" ] || { echo "FAIL [$words]: no ITERS"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "all cores and one core agree"
exit "$failures"
