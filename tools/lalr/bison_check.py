"""Cross-check of the generated automaton against GNU Bison's.

Runs bison on the same grammar, reads its XML report and compares state by
state (matched by kernel items): transitions, the lookahead set of every
reduction, the action on every terminal after conflict resolution, the
default reduction, and the shift/reduce conflicts.  Exit status 0 when all
agree, 1 on a difference, 77 when bison is not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from automaton import bits


def check(g, a, t, bison_text):
    exe = shutil.which("bison")
    if exe is None:
        print("bison not found", file=sys.stderr)
        return 77
    with tempfile.TemporaryDirectory() as d:
        y = os.path.join(d, "g.y")
        with open(y, "w") as f:
            f.write(bison_text)
        subprocess.run([exe, "-Wnone", "--report=states,itemsets,lookaheads,solved", "-x", "-o", os.path.join(d, "g.c"), y],
                       check=True, cwd=d)
        root = ET.parse(os.path.join(d, "g.xml")).getroot()
        with open(os.path.join(d, "g.output")) as f:
            output = f.read()
    errors = []

    def err(msg):
        if len(errors) < 40:
            errors.append(msg)

    states = root.find("automaton").findall("state")
    if len(states) != len(a.states):
        err("state count %d != bison %d" % (len(a.states), len(states)))

    ours = {st.kernel: st for st in a.states}
    bmap = {}
    for bs in states:
        n = int(bs.get("number"))
        kern = []
        for it in bs.find("itemset").findall("item"):
            r, dot = int(it.get("rule-number")), int(it.get("dot"))
            if dot > 0 or (r == 0 and n == 0):
                kern.append((r, dot))
        st = ours.get(tuple(sorted(kern)))
        if st is None:
            err("bison state %d has no counterpart" % n)
            continue
        bmap[n] = st.number
    num = g.number

    def sym(name):
        return num.get(name)

    # Bison's lookahead sets lose the terminals that precedence gives to a
    # shift; unresolved conflicts keep theirs.
    to_shift = {}
    for (s, term, r, how) in a.prec_resolved:
        if how == "shift":
            to_shift[(s, r)] = to_shift.get((s, r), 0) | (1 << term)
    for bs in states:
        n = int(bs.get("number"))
        if n not in bmap:
            continue
        st = a.states[bmap[n]]
        for it in bs.find("itemset").findall("item"):
            r, dot = int(it.get("rule-number")), int(it.get("dot"))
            la = it.find("lookaheads")
            if la is None or r == 0:
                continue
            bla = 0
            for s in la.findall("symbol"):
                bla |= 1 << sym(s.text)
            if st.raw_la.get(r, 0) & ~to_shift.get((st.number, r), 0) != bla:
                err("state %d rule %d: lookaheads differ" % (st.number, r))
        acts = bs.find("actions")
        for tr in acts.find("transitions").findall("transition"):
            s = sym(tr.get("symbol"))
            if st.trans.get(s) != bmap.get(int(tr.get("state"))):
                err("state %d: transition on %s differs" % (st.number, tr.get("symbol")))
            if tr.get("type") == "shift" and s not in st.shifts:
                err("state %d: bison shifts %s" % (st.number, tr.get("symbol")))
        bdefault = 0
        for rd in acts.find("reductions").findall("reduction"):
            if rd.get("enabled") != "true":
                continue
            rule = rd.get("rule")
            rule = 0 if rule == "accept" else int(rule)
            if rd.get("symbol") == "$default":
                bdefault = rule
                continue
            s = sym(rd.get("symbol"))
            if st.actions.get(s) != ("r", rule):
                err("state %d: reduction on %s differs" % (st.number, rd.get("symbol")))
        if bdefault != st.default and not (bdefault == 0 and 0 in st.reductions):
            err("state %d: default %d != bison %d" % (st.number, st.default, bdefault))

    bconf = {}
    for m in re.finditer(r"^State (\d+) conflicts: (\d+) shift/reduce", output, re.M):
        bconf[bmap[int(m.group(1))]] = int(m.group(2))
    oconf = {}
    for c in a.conflicts:
        oconf[c.state] = oconf.get(c.state, 0) + 1
    if bconf != oconf:
        err("conflicts differ: ours %r, bison %r" % (oconf, bconf))
    if re.search(r"reduce/reduce", output.split("\n\n", 1)[0]):
        err("bison reports reduce/reduce conflicts")

    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    print("bison agrees: %d states, %d shift/reduce conflicts in %d states"
          % (len(states), sum(bconf.values()), len(bconf)))
    return 0
