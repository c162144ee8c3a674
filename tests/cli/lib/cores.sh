# Sourced by the tests that compare a run on every core with one pinned to
# one CPU. Takes the vlint binary from $1; sets VLINT, work (a temporary
# folder, removed at exit), cpu (the first CPU the test may use) and
# failures; ends the test when there is nothing to compare.
VLINT=$(realpath "$1")  # the runs take place in $work
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v taskset > /dev/null || [ "$(nproc)" -lt 2 ]; then
    echo "one CPU or no taskset: nothing to compare"
    exit 0
fi

cpu=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
failures=0

# same_on_one_cpu LABEL FILE WORDS...: runs vlint in $work on FILE with the
# words on every core and on one CPU; a difference in output or exit status
# counts as a failure. The run on one CPU stays in $work/one.
same_on_one_cpu() {
    local label="$1" file="$2" all one
    shift 2
    (cd "$work" && "$VLINT" "$@" "$file") > "$work/all" 2>&1
    all=$?
    (cd "$work" && taskset -c "$cpu" "$VLINT" "$@" "$file") > "$work/one" 2>&1
    one=$?
    if [ "$all" != "$one" ] || ! cmp -s "$work/all" "$work/one"; then
        echo "FAIL [$label]: all cores (exit $all) and one core (exit $one) differ"
        diff "$work/one" "$work/all" | head -5
        failures=$((failures + 1))
    fi
}
