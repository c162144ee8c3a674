#!/bin/bash
# Command-line faults: output that cannot be written, names and standard input
# that cannot be read, control characters in sources and names, "--", and the
# front-end cases a user meets on ordinary files. Arguments: the vlint binary
# and the source directory.
VLINT="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cd "$work" || exit 1

fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# expect NAME STATUS EXPECTED-STDOUT EXPECTED-STDERR: compares the last run,
# whose status is in $got and whose output is in out and err.
expect() {
    [ "$got" = "$2" ] || fail "$1: status $got, expected $2"
    [ "$(cat out)" = "$3" ] || { fail "$1: output differs"; diff <(echo "$3") out; }
    [ "$(cat err)" = "$4" ] || { fail "$1: error output differs"; diff <(echo "$4") err; }
}

printf 'x = 1 != 2;\n' >ne.m
ne="L 1 (C 7-8): Write not-equal as ~= instead of !=."

# Output that cannot be written is one line on standard error and status 2.
"$VLINT" ne.m >/dev/full 2>err; got=$?; : >out
expect full 2 "" "vlint: cannot write the output: No space left on device"
"$VLINT" ne.m >&- 2>err; got=$?
expect closed-stdout 2 "" "vlint: cannot write the output: Bad file descriptor"
"$VLINT" --help >/dev/full 2>err; got=$?
expect full-help 2 "" "vlint: cannot write the output: No space left on device"

# Names and standard input that cannot be read are refused.
"$VLINT" '' >out 2>err; got=$?
expect empty-name 2 "" "vlint: cannot read '': the file name is empty"
"$VLINT" - </tmp >out 2>err; got=$?
expect stdin-folder 2 "" "vlint: cannot read standard input: Is a directory"
"$VLINT" - <&- >out 2>err; got=$?
expect stdin-closed 2 "" "vlint: cannot read standard input: Bad file descriptor"
ln -s nowhere.m dangling.m
"$VLINT" dangling.m >out 2>err; got=$?
expect dangling 2 "" "vlint: cannot read dangling.m: The file 'dangling.m' cannot be opened or read."
ln -s loop2.m loop1.m
ln -s loop1.m loop2.m
"$VLINT" loop1.m >out 2>err; got=$?
expect link-loop 2 "" "vlint: cannot read loop1.m: The file 'loop1.m' cannot be opened or read."
"$VLINT" none.m >out 2>err; got=$?
expect missing 2 "" "vlint: cannot read none.m: The file 'none.m' was not found."

# A name that is not UTF-8 opens its file; names print escaped, so a line end
# in a name does not split the header.
bdfil="L 0 (C 0): The file name is not a valid name for code: a name is made of letters, digits and underscores, starts with a letter and has at most 63 characters."
cp ne.m "$(printf 'caf\xe9.m')"
cp ne.m "$(printf 'n\nl.m')"
"$VLINT" "$(printf 'caf\xe9.m')" "$(printf 'n\nl.m')" ne.m >out 2>err; got=$?
expect name-bytes 1 "== caf\\xe9.m
$bdfil
$ne
== n\\x0al.m
$bdfil
$ne
== ne.m
$ne" ""
"$VLINT" "$(printf 'no\x1b[2J.m')" >out 2>err; got=$?
expect escaped-missing 2 "" "vlint: cannot read no\\x1b[2J.m: The file 'no\\x1b[2J.m' was not found."
# A control character or a raw byte at every offset of a name.
for k in $(seq 0 36); do
    pad=$(printf "%${k}s" "" | tr ' ' a)
    "$VLINT" "$(printf "${pad}\x1b")" "$(printf "${pad}\xff.m")" >out 2>err; got=$?
    expect "escaped-name-$k" 2 "== ${pad}\\x1b
== ${pad}\\xff.m" "vlint: cannot read ${pad}\\x1b: The file '${pad}\\x1b' was not found.
vlint: cannot read ${pad}\\xff.m: The file '${pad}\\xff.m' was not found."
done

# Control characters from the source are escaped in messages and listings.
"$VLINT" -id "$(printf -- '-CFG:\x1b]0;x\x07')" ne.m >out 2>err; got=$?
expect escaped-message 1 "L 0 (C 0): BDCFGW: The settings line '\\x1b]0;x\\x07' is not understood (lines start with 0, 1 or #); it and the lines after it were ignored.
L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=." ""
# An escape and a non-ASCII character at every offset of a line's start.
e=$'\xc3\xa9'
for k in $(seq 0 40); do
    pad=$(printf "%${k}s" "" | tr ' ' a)
    "$VLINT" "$(printf -- "-CFG:${pad}\x1b")$e" ne.m >out 2>err; got=$?
    expect "escaped-offset-$k" 1 "L 0 (C 0): The settings line '${pad}\\x1b$e' is not understood (lines start with 0, 1 or #); it and the lines after it were ignored.
$ne" ""
done
printf 'x = "\x1b[31m\x07\x00\xc2\x9b";\n' >esc.m
"$VLINT" -lex esc.m >out 2>err; got=$?
grep -q '^  1/ 5(10): <STRING>:  "\\x1b\[31m\\x07\\x00\\x9b"$' out || { fail "escaped-listing"; cat -A out; }
LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' out && fail "escaped-listing: raw control characters"

# "--" ends the option words.
cp ne.m ./-x.m
"$VLINT" -id -- -x.m >out 2>err; got=$?
expect double-dash 1 "L 0 (C 0): BDFIL: ${bdfil#L 0 (C 0): }
L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=." ""
"$VLINT" -- --help >out 2>err; got=$?
expect double-dash-help 2 "" "vlint: cannot read --help: The file '--help' was not found."

# An unclosed pragma list ends at any line end: its fix stays on its line.
printf 'x = 1; %%#ok<NOSEMI\ry = f(a,NOSEMI,b);\r' >cr.m
"$VLINT" -id -fix cr.m >out 2>err; got=$?
expect pragma-cr 1 "L 1 (C 8-18): MSNU: This suppression silenced no message here; remove it.  (CAN FIX)
----FIX MESSAGE<MSNUf>  <Remove the unneeded suppression.>
----CHANGE MESSAGE L 1 (C 8);  L 1 (C 18):   <>" ""
printf 'x = 1;; %%#ok<NOCOMMA\n' >lf.m
printf 'x = 1;; %%#ok<NOCOMMA\r\n' >crlf.m
"$VLINT" -id -fix lf.m >lf.out 2>&1
"$VLINT" -id -fix crlf.m >out 2>err; got=$?
expect pragma-crlf 1 "$(cat lf.out)" ""
grep -q "^L 1 (C 9-20): MSNU: " lf.out || fail "pragma-lf: $(cat lf.out)"

# A bad value of a known option word is named as a possible cause.
"$VLINT" -id -maxDecorateTree=12a ne.m >out 2>err; got=$?
expect bad-value 1 "L 0 (C 0): BDOPT: The option '-maxDecorateTree=12a' was ignored: the word is not known, or its value is not valid.
L 1 (C 7-8): BADNE: Write not-equal as ~= instead of !=." ""

# Brackets in a command argument keep blanks and commas in the one argument.
for line in 'disp f(o,o)' 'disp f(o, oo)' 'disp f]f[[ bar' 'disp foo(%bar'; do
    printf '%s\n' "$line" >cmd.m
    "$VLINT" -id cmd.m >out 2>err; got=$?
    expect "command '$line'" 0 "" ""
    "$VLINT" -lex cmd.m >out 2>err
    arg=${line#disp }
    [ "$(grep -c '<Cmd Arg>:  ' out)" = 1 ] && grep -qxF "  1/ 6(${#arg}): <Cmd Arg>:  $arg" out ||
        { fail "command '$line': arguments"; cat out; }
done

[ "$failures" = 0 ] && echo "all command-line fault cases pass"
exit $((failures != 0))
