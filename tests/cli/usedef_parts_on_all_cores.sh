#!/bin/bash
# Large files of many functions and classes, whose use-definition links are
# made on every core, print what they print on one core: every listing, the
# messages and the exit status, also with code generation and when the
# linking of one function is nested too deep. Arguments: the vlint binary
# and the source directory.
# shellcheck source=lib/cores.sh
. "$(dirname "$0")/lib/cores.sh"

python3 - "$work" <<'PY'
import sys
bodies = [
    '  x = 0; y = 0; z = 0;\n  for k = 1:a\n    if k > b\n      x = x + k; y = x;\n    else\n      z = y;\n    end\n'
    '    while z < 3\n      z = z + 1;\n      if z == 2, break; end\n    end\n  end\n  r = x + y + z;\n',
    '  q = zeros(1, a);\n  for k = 1:a\n    q(k) = k * b;\n  end\n  g = [];\n  for k = 1:b\n    g(k) = k;\n  end\n'
    '  w = zeros(1, 3);\n  w = b;\n  r = q + g + w;\n',
    '  try\n    r = a / b;\n    t = r;\n  catch e\n    r = 0;\n    disp(e);\n  end\n  switch a\n    case 1\n'
    '      r = t;\n    case 2\n      r = 2;\n    otherwise\n      u = 1;\n  end\n',
    '  r = inner(a) + b;\n  function v = inner(c)\n    v = c;\n    for m = 1:c\n      if m == 2, continue; end\n'
    '      v = v + m;\n    end\n  end\n',
    '  r = a;\n  while r > b\n    r = r - 1;\n    if r == 5\n      return;\n    end\n  end\n  n = r;\n',
]
def function(name, k, deep):
    if deep:
        body = '  r = 0;\n' + ''.join('  if a > %d\n' % d for d in range(40)) + '  r = a;\n' + '  end\n' * 40
    else:
        body = bodies[k % len(bodies)]
    return 'function r = %s(a, b)\n%send\n' % (name, body)
count = 2500
plain = ''.join(function('f%d' % k, k, False) for k in range(count))
deep = ''.join(function('f%d' % k, k, k == 1700) for k in range(count))
methods = ''.join('  ' + function('m%d' % k, k, False).replace('\n', '\n  ').rstrip() + '\n' for k in range(count // 2))
klass = 'classdef C\n  properties\n    p = 1\n  end\n  methods\n' + methods + '  end\nend\n' + \
        ''.join(function('f%d' % k, k, False) for k in range(count // 2, count))
for name, text in (('plain', plain), ('deep', deep), ('C', klass)):
    open('%s/%s.m' % (sys.argv[1], name), 'w').write(text)
PY

for file in plain deep C; do
    size=$(wc -c < "$work/$file.m")
    [ "$size" -ge 262144 ] || { echo "FAIL: $file.m is too small to link on every core ($size)"; exit 1; }
    for words in "-id -fix" "-tree" "-db" "-tab" "-ty" "-codegen -id" "-id -maxDepthExpression=30"; do
        # shellcheck disable=SC2086
        same_on_one_cpu "$file $words" "$file.m" $words
    done
    # The limit is met in the linking of the deep function only.
    (cd "$work" && "$VLINT" -id -maxDepthExpression=30 "$file.m") > "$work/all" 2>&1
    if [ "$file" = deep ]; then
        grep -q MXASET "$work/all" || { echo "FAIL: no MXASET for deep.m"; failures=$((failures + 1)); }
    else
        grep -q MXASET "$work/all" && { echo "FAIL: MXASET for $file.m"; failures=$((failures + 1)); }
    fi
done
[ "$failures" -eq 0 ] && echo "all cores and one core agree"
exit "$failures"
