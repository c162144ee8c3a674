#!/bin/bash
# Runs the vlint command line on small sources and compares its full output
# and exit status. Arguments: the vlint binary and the source directory.
VLINT="$1"
SRC="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME STATUS EXPECTED-STDOUT EXPECTED-STDERR -- ARGS...
check() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    "$VLINT" "$@" >"$work/out" 2>"$work/err" <"${STDIN:-/dev/null}"
    local got=$?
    if [ "$got" != "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; failures=$((failures + 1))
    fi
    if [ "$(cat "$work/out")" != "$out" ]; then
        echo "FAIL $name: output differs"; diff <(echo "$out") "$work/out"; failures=$((failures + 1))
    fi
    if [ "$(cat "$work/err")" != "$err" ]; then
        echo "FAIL $name: error output differs"; diff <(echo "$err") "$work/err"; failures=$((failures + 1))
    fi
}

printf 'x = 1;\n' >"$work/clean.m"
printf 'function x = f(y)\nx = y\nend\n' >"$work/display.m"
printf 'y = 2 != 3;\n' >"$work/ne.m"
printf 'x = (1\nend\n' >"$work/syntax.m"

check clean 0 "" "" -- "$work/clean.m"
check message 1 "L 1 (C 7-8): Write not-equal as ~= instead of !=." "" -- "$work/ne.m"
check ids 1 "L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=." "" -- -id "$work/ne.m"
check fixes 1 "L 1 (C 7-8): BADNE: VL3: Write not-equal as ~= instead of !=.  (CAN FIX)
----FIX MESSAGE<BADNEf>  <Replace != by ~=.>
----CHANGE MESSAGE L 1 (C 7);  L 1 (C 7):   <~>" "" -- -id -severity -fix "$work/ne.m"
check syntax 1 "L 1 (C 3): NOPTS: The value of this script statement is shown in the output; end it with a semicolon to keep it quiet.
L 1 (C 5): EOLPAR: '(' has no matching ')' before the end of the line.
L 2 (C 1-3): SYNER: Unexpected 'END'; this is not valid syntax." "" -- -id "$work/syntax.m"
check lint-fix 1 "L 2 (C 3): NOPRT: The value of this statement is shown in the output; end it with a semicolon to keep it quiet.  (CAN FIX)
----FIX MESSAGE<NOPRTf>  <Add a semicolon to keep the value out of the output.>
----CHANGE MESSAGE L 2 (C 6);  L 2 (C 5):   <;>" "" -- -id -fix "$work/display.m"
check suppressed 0 "" "" -- -m3 -CFG:0EOLPAR -CFG:0SYNER -CFG:0NOPTS "$work/syntax.m"
check unknown-word 1 "L 0 (C 0): The option '-Tree' was ignored: the word is not known, or its value is not valid." "" -- -Tree "$work/clean.m"
check missing-file 2 "" "vlint: cannot read $work/none.m: The file '$work/none.m' was not found." -- "$work/none.m"
check no-file 2 "" "vlint: no file given (vlint --help lists the options)" -- -id
STDIN="$work/ne.m" check stdin 1 "L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=." "" -- -id -
check several 1 "== $work/ne.m
L 1 (C 7-8): Write not-equal as ~= instead of !=.
== $work/clean.m
== $work/ne.m
L 1 (C 7-8): Write not-equal as ~= instead of !=." "" -- "$work/ne.m" "$work/clean.m" "$work/ne.m"
check lex 0 "  1/ 1(1): <NAME>:  x
  1/ 3(1): '=':  '='
  1/ 5(1): <INT>:  1
  1/ 6(1): ';':  ';'
  1/ 7(1): <EOL>:  <EOL>
  1/ 7(0): NUL:  NUL" "" -- -lex "$work/clean.m"

# The cases of the front end, end to end.
printf 'x = f(a, b\n' >"$work/eolpar.m"
check eolpar 1 "L 1 (C 3): NOPTS: The value of this script statement is shown in the output; end it with a semicolon to keep it quiet.
L 1 (C 6): EOLPAR: '(' has no matching ')' before the end of the line." "" -- -id "$work/eolpar.m"
printf 'try\n  x = 1;\nend\n' >"$work/trync.m"
check trync 1 "L 1 (C 1-3): TRYNC: This try block has no catch; errors inside it are ignored." "" -- -id "$work/trync.m"
printf 'try\n  x = 1;\ncatch\n  y = 2;\nend\n' >"$work/ctch.m"
check ctch 1 "L 3 (C 1-5): CTCH: A catch without an identifier hides the error; name the caught error." "" -- -CFG:1CTCH -id "$work/ctch.m"
printf 'for (i = 1:3)\n  x = i;\nend\n' >"$work/no4lp.m"
check no4lp 1 "L 1 (C 5): NO4LP: The parentheses around the range of this for loop are not needed." "" -- -id "$work/no4lp.m"
printf 'x = [1,,2];\n' >"$work/twocm.m"
check twocm 1 "L 1 (C 8): TWOCM: Two commas in a row; remove one." "" -- -id "$work/twocm.m"
printf 'x = [1 2; 3];\n' >"$work/rowln.m"
check rowln 1 "L 1 (C 11): ROWLN: The rows of this matrix have different lengths." "" -- -id "$work/rowln.m"
printf 'y = a ^ -b ^ c;\n' >"$work/unrpwr.m"
check unrpwr 1 "L 1 (C 7-9): UNRPWR: A unary operator before a power applies after the power; add parentheses to make the order clear." "" -- -id "$work/unrpwr.m"
printf 'function a.b()\nend\n' >"$work/fndot.m"
check fndot 1 "L 1 (C 10-12): FNDOT: A dotted function name is allowed only in a class definition." "" -- -id "$work/fndot.m"
printf '[a; b] = f();\n' >"$work/lhrow.m"
check lhrow 1 "L 1 (C 5): LHROW: The outputs of a multiple assignment must form a single row in brackets." "" -- -id "$work/lhrow.m"
printf '[] = f();\n' >"$work/nolhs.m"
check nolhs 1 "L 1 (C 1): NOLHS: An empty [] cannot be the target of an assignment." "" -- -id "$work/nolhs.m"
printf 'x = 1 != 2; %%#ok<BADNE>\n' >"$work/okpragma.m"
check okpragma 0 "" "" -- -id "$work/okpragma.m"
printf 'x = 1; %%#ok<BADNE>\n' >"$work/msnu.m"
check msnu 1 "L 1 (C 8-18): MSNU: This suppression silenced no message here; remove it." "" -- -id "$work/msnu.m"
printf 'x = 1; %%#ok<NOSUCH>\n' >"$work/msne.m"
check msne 1 "L 1 (C 8-19): MSNE: This suppression names no message ID (a secondary suppression ID does not count) and silenced nothing here." "" -- -id "$work/msne.m"
printf 'x = 1;;\n' >"$work/semi.m"
"$VLINT" -id -fix "$work/semi.m" >"$work/out"
[ "$(head -1 "$work/out" | cut -c1-19)" = "L 1 (C 7): NOSEMI: " ] && grep -q "^----FIX MESSAGE<NOSEMf>" "$work/out" &&
    grep -q "^----CHANGE MESSAGE L 1 (C 7);  L 1 (C 7):   <>" "$work/out" ||
    { echo "FAIL semi"; cat "$work/out"; failures=$((failures + 1)); }
# Fix lines follow their message in order, each with its changes in order.
printf 'x = a..b;\n' >"$work/badot.m"
check badot 1 "L 1 (C 6-7): BADOT: Two dots are not an operator; use one dot or three.  (CAN FIX)
----FIX MESSAGE<BADOTf>  <Add a third dot.>
----CHANGE MESSAGE L 1 (C 7);  L 1 (C 6):   <.>
----FIX MESSAGE<BADOTg>  <Remove the second dot.>
----CHANGE MESSAGE L 1 (C 7);  L 1 (C 7):   < >
----FIX MESSAGE<BADOTh>  <Remove both dots.>
----CHANGE MESSAGE L 1 (C 6);  L 1 (C 7):   < >" "" -- -id -fix "$work/badot.m"
printf 'classdef C (Sealed)\nend\n' >"$work/clsat.m"
check clsat 1 "L 1 (C 10-19): CLSAT: Class attributes belong right after classdef, before the class name.  (CAN FIX)
----FIX MESSAGE<CLSATf>  <Move the class attributes right after classdef.>
----CHANGE MESSAGE L 1 (C 20);  L 1 (C 19):   < C>
----CHANGE MESSAGE L 1 (C 10);  L 1 (C 11):   <>" "" -- -id -fix "$work/clsat.m"
# An if without end: the second parse is kept and the block is reported.
printf 'if x\n  y = 1;\n' >"$work/noend.m"
"$VLINT" -id "$work/noend.m" | grep -q "ENDCT" || { echo "FAIL noend"; failures=$((failures + 1)); }

# Listings: the first lines are enough to tell them apart.
"$VLINT" -tree "$work/clean.m" >"$work/out"
[ "$(head -1 "$work/out")" = "   0:   1/ 3    3|    <Expression> |   1 |  -  |  -  |  -  |  -  |  -  |V=6" ] ||
    { echo "FAIL tree: $(head -1 "$work/out")"; failures=$((failures + 1)); }
"$VLINT" -msg "$work/clean.m" >"$work/msg"
"$VLINT" -allmsg "$work/clean.m" >"$work/allmsg"
grep -q "Syntax errors" "$work/msg" || { echo "FAIL msg: no syntax group"; failures=$((failures + 1)); }
[ "$(wc -l <"$work/allmsg")" -gt "$(wc -l <"$work/msg")" ] ||
    { echo "FAIL allmsg: not longer than msg"; failures=$((failures + 1)); }
"$VLINT" --help >"$work/help"
[ $? = 0 ] && [ "$(wc -l <"$work/help")" -le 24 ] && grep -q -- "-maxDecorateTree" "$work/help" ||
    { echo "FAIL help"; failures=$((failures + 1)); }

# The example of the README.
"$VLINT" "$SRC/examples/hello.m" >/dev/null 2>&1
[ $? -le 1 ] || { echo "FAIL example"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "all command-line cases pass"
exit $((failures != 0))
