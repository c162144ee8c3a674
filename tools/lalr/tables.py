"""Packed parser tables from an automaton: row-displacement packing of shifts
and gotos, exceptional (state, rule) pairs, block-nesting marks and the
acceptable-symbol sets."""

from automaton import bits

# Keywords whose shift opens a block.
OPENING_KEYWORDS = ("FUNCTION", "CLASSDEF", "IF", "WHILE", "SWITCH", "FOR", "PARFOR", "SPMD",
                    "TRY", "PROPERTIES", "METHODS", "EVENTS", "ENUMERATION", "ARGUMENTS")
# Nonterminals whose goto opens a block.
OPENING_HEADS = ("if_head", "while_head", "switch_head", "for_head", "spmd_head",
                 "class_def", "class_head", "open_fcn")
# Rules whose complete item closes a block.
CLOSING_RULES = tuple(range(226, 239)) + (62, 71, 72, 73, 74, 132, 165)

BLOCK_OPEN = 255
BLOCK_CLOSE = 1

# Lookaheads the parse loop handles by their acceptance in the top state
# before any action.
STATE_CHECKED = ("COMMENT", "BLKCOM", "BLKEND", "CELLMARK")


class TableError(Exception):
    pass


class Tables:
    def __init__(self, a):
        self.a = a
        g = self.g = a.g
        self.nstates = len(a.states)
        self.final_state = a.states[0].trans[g.number["file"]]
        self._pairs()
        self._pack()
        self._block_marks()
        self._acceptable()

    # -- exceptional pairs -----------------------------------------------------
    def _pairs(self):
        self.pairs = []          # (state, rule), sorted by state then rule
        self.pair_index = {}
        for st in self.a.states:
            for r in st.reductions:
                if r == 0 or r == st.default:
                    continue
                self.pair_index[(st.number, r)] = len(self.pairs)
                self.pairs.append((st.number, r))

    # -- packing -----------------------------------------------------------------
    def _row(self, st):
        g = self.g
        row = {}
        for sym, tgt in st.trans.items():
            if g.is_terminal(sym) and sym not in st.shifts:
                continue  # shift removed by precedence
            row[sym] = tgt
        for r in st.reductions:
            if r == 0 or r == st.default:
                continue
            ref = -(2 * self.pair_index[(st.number, r)] + 1)
            for t in bits(st.la[r]):
                if t in row:
                    raise TableError("state %d: reduce and shift on %s" % (st.number, g.names[t]))
                row[t] = ref
        return row

    def _pack(self):
        rows = [self._row(st) for st in self.a.states]
        order = sorted(range(self.nstates), key=lambda s: (-len(rows[s]), s))
        table = {}
        used_bases = set()
        base = [0] * self.nstates
        for s in order:
            row = rows[s]
            if not row:
                # An empty row never matches: any base outside the table.
                base[s] = -self.g.nsymbols - 1
                continue
            lo = -min(row)
            b = lo
            while True:
                if b not in used_bases and all((b + x) not in table for x in row):
                    break
                b += 1
            used_bases.add(b)
            base[s] = b
            for x, v in row.items():
                table[b + x] = v
        size = max(table) + 1
        self.packed = [table.get(i, 0) for i in range(size)]
        self.base = base
        for b in base:
            if not -32768 <= b <= 32767:
                raise TableError("base out of range")
        self.rows = rows

    # -- block marks ---------------------------------------------------------------
    def _block_marks(self):
        g = self.g
        open_syms = {g.number[n] for n in OPENING_KEYWORDS + OPENING_HEADS}
        marks = [0] * self.nstates
        for st in self.a.states:
            close = False
            for r, d in st.kernel:
                lhs, rhs = g.rules[r]
                if d == len(rhs) and r in CLOSING_RULES:
                    close = True
                if g.names[lhs] == "ENDwithSeparator" and d == 1:
                    close = True
                if g.names[lhs] == "closed_fcn" and d > 0 and g.names[rhs[d - 1]] == "END":
                    close = True
            opened = st.accessing in open_syms
            if opened and close:
                raise TableError("state %d both opens and closes a block" % st.number)
            marks[st.number] = BLOCK_OPEN if opened else (BLOCK_CLOSE if close else 0)
        self.block = marks

    # -- acceptable symbols ----------------------------------------------------------
    def _acceptable(self):
        g = self.g
        eol, semi = g.number["EOL"], g.number["SEMI"]
        lb, lc, matrix = g.number["LB"], g.number["LC"], g.number["matrix"]
        self.acceptable = []
        for st in self.a.states:
            s = self.a.lookahead_set(st)
            for sym in st.trans:
                if not g.is_terminal(sym) and sym < 128:
                    s |= 1 << sym
            if st.number == self.final_state:
                s |= 1 << g.number["YYEOI"]
            # The states after an opening bracket of a matrix.
            if st.accessing in (lb, lc) and any(
                    d == 1 and g.rules[r][1][1:2] == [matrix] for r, d in st.kernel):
                s &= ~((1 << eol) | (1 << semi))
            self.acceptable.append(s & ((1 << 128) - 1))
        # The state after the final YYEOI has no row.
        self.accept_state = self.a.states[self.final_state].trans[g.number["YYEOI"]]
        if self.accept_state != self.nstates - 1:
            raise TableError("the accepting state must be the last one")

    # -- unit chains ---------------------------------------------------------------
    def fold_unit_chains(self, plain):
        """Shift and goto targets carried on past the states that reduce by a
        plain unit rule (in `plain`: no reduce action) on every terminal, to
        the state the gotos of those rules end in, as long as every state
        passed and the end agree on the acceptance of STATE_CHECKED.  Sets
        folded_shifts[t][s] and folded_gotos[A][s] where the target changes."""
        g = self.g
        checked = [g.number[n] for n in STATE_CHECKED]
        through = {}
        for st in self.a.states:
            if st.shifts or len(st.reductions) != 1:
                continue
            r = st.reductions[0]
            if r == 0 or r not in plain or len(g.rules[r][1]) != 1:
                continue
            if all(self.action(st.number, x) == ("r", r) for x in g.terminals):
                through[st.number] = r

        def accepted(s):
            return [(self.acceptable[s] >> x) & 1 for x in checked]

        def end(u, target):
            first = accepted(target)
            while target in through:
                after = self.a.states[u].trans[g.rules[through[target]][0]]
                if accepted(after) != first:
                    break
                target = after
            return target

        skip = {g.number["error"], g.number["YYEOI"]} | set(checked)
        self.folded_shifts = {}
        self.folded_gotos = {}
        for st in self.a.states:
            for x, target in st.trans.items():
                if g.is_terminal(x) and (x in skip or x not in st.shifts):
                    continue
                folded = end(st.number, target)
                if folded != target:
                    table = self.folded_shifts if g.is_terminal(x) else self.folded_gotos
                    table.setdefault(x, {})[st.number] = folded

    # -- lookups (for self-checks) -------------------------------------------------------
    def action(self, s, t):
        i = self.base[s] + t
        d = self.a.states[s].default
        if i < 0 or i >= len(self.packed):
            return ("r", d)
        e = self.packed[i]
        if e > 0:
            if self.a.states[e].accessing == t:
                return ("s", e)
            return ("r", d)
        if e < 0:
            k = -e
            ps, pr = self.pairs[(k - 1) // 2]
            if ps == s:
                return ("r", pr)
            return ("r", d)
        return ("r", d)

    def goto(self, s, A):
        return self.packed[self.base[s] + A]

    def self_check(self):
        """Every lookup gives the automaton's action."""
        g = self.g
        for st in self.a.states:
            for t in g.terminals:
                want = st.actions.get(t)
                if want is None or (want[0] == "r" and want[1] == st.default):
                    want = ("r", st.default)
                got = self.action(st.number, t)
                if got != want:
                    raise TableError("state %d on %s: %r != %r" % (st.number, g.names[t], got, want))
            for A, tgt in st.trans.items():
                if not g.is_terminal(A) and self.goto(st.number, A) != tgt:
                    raise TableError("goto mismatch in state %d" % st.number)
