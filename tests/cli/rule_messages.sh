#!/bin/bash
# Messaging rules through the command line: messages, fixes and change lines,
# and the exit status. Arguments: the vlint binary and the source directory.
VLINT="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'path(vehicle(drivingScenario()), [0 0; 1 1], 5);\nh = smithchart(z);\nsmithchart(z);\n' >"$work/rules.m"
expected="L 1 (C 1-4): ADTPATH: Calling path on an actor or vehicle of a driving scenario is outdated; call trajectory instead.  (CAN FIX)
----FIX MESSAGE<ADTPATHf>  <Rename the call to trajectory.>
----CHANGE MESSAGE L 1 (C 1);  L 1 (C 4):   <trajectory>
L 2 (C 5-14): SMTHC: smithchart is outdated; call smithplot instead.
L 3 (C 1-10): SMTHC: smithchart is outdated; call smithplot instead.  (CAN FIX)
----FIX MESSAGE<SMTHCf>  <Rename the call to smithplot.>
----CHANGE MESSAGE L 3 (C 1);  L 3 (C 10):   <smithplot>"
got=$("$VLINT" -id -fix "$work/rules.m" 2>"$work/err")
status=$?
failures=0
[ "$status" = 1 ] || { echo "FAIL status $status, expected 1"; failures=$((failures + 1)); }
[ "$got" = "$expected" ] || { echo "FAIL output differs"; diff <(echo "$expected") <(echo "$got"); failures=$((failures + 1)); }
[ -s "$work/err" ] && { echo "FAIL error output"; cat "$work/err"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "rule messages pass"
exit $((failures != 0))
