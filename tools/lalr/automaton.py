"""LR(0) collection, LALR(1) lookaheads, conflict resolution and the
default-reduction policy.

Lookaheads are computed with the relations of DeRemer and Pennello (reads,
includes, lookback).  Sets of terminals are Python ints used as bit sets.
"""


def bits(s):
    """The members of bit set s in ascending order."""
    out = []
    i = 0
    while s:
        if s & 1:
            out.append(i)
        s >>= 1
        i += 1
    return out


class State:
    def __init__(self, number, kernel, accessing):
        self.number = number
        self.kernel = kernel          # tuple of (rule, dot), sorted
        self.accessing = accessing    # symbol that enters the state (None for 0)
        self.items = None             # closure, sorted
        self.trans = {}               # symbol -> state number
        self.reductions = []          # rules with a complete item, ascending
        self.la = {}                  # rule -> lookahead bit set (after resolution)
        self.raw_la = {}              # rule -> lookahead bit set (before)
        self.shifts = {}              # terminal -> state (after resolution)
        self.default = 0              # default rule, 0 for none
        self.actions = {}             # terminal -> ('s', state) | ('r', rule)


class Conflict:
    def __init__(self, state, terminal, rule, resolution):
        self.state = state
        self.terminal = terminal
        self.rule = rule
        self.resolution = resolution  # 'shift'


class Automaton:
    def __init__(self, g):
        self.g = g
        self.states = []
        self.conflicts = []        # unresolved by precedence (shift chosen)
        self.prec_resolved = []    # (state, terminal, rule, 'shift'|'reduce')
        self.rr_conflicts = []
        self._nullable()
        self._lr0()
        self._lalr()
        self._resolve()
        self._defaults()

    # -- grammar helpers ---------------------------------------------------
    def _nullable(self):
        g = self.g
        self.rules_of = {a: [] for a in g.nonterminals}
        for r, (lhs, _) in enumerate(g.rules):
            self.rules_of[lhs].append(r)
        nullable = set()
        changed = True
        while changed:
            changed = False
            for lhs, rhs in g.rules:
                if lhs not in nullable and all(s in nullable for s in rhs):
                    nullable.add(lhs)
                    changed = True
        self.nullable = nullable

    def _closure(self, kernel):
        g = self.g
        items = set(kernel)
        work = list(kernel)
        added = set()
        while work:
            r, d = work.pop()
            rhs = g.rules[r][1]
            if d < len(rhs) and not g.is_terminal(rhs[d]) and rhs[d] not in added:
                added.add(rhs[d])
                for r2 in self.rules_of[rhs[d]]:
                    if (r2, 0) not in items:
                        items.add((r2, 0))
                        work.append((r2, 0))
        return sorted(items)

    # -- LR(0) ---------------------------------------------------------------
    def _lr0(self):
        g = self.g
        by_kernel = {}
        s0 = State(0, ((0, 0),), None)
        self.states.append(s0)
        by_kernel[s0.kernel] = 0
        i = 0
        while i < len(self.states):
            st = self.states[i]
            st.items = self._closure(st.kernel)
            succ = {}
            for r, d in st.items:
                rhs = g.rules[r][1]
                if d < len(rhs):
                    succ.setdefault(rhs[d], []).append((r, d + 1))
                else:
                    st.reductions.append(r)
            st.reductions.sort()
            # Successors are numbered in ascending order of their symbol.
            for sym in sorted(succ):
                kernel = tuple(sorted(succ[sym]))
                n = by_kernel.get(kernel)
                if n is None:
                    n = len(self.states)
                    self.states.append(State(n, kernel, sym))
                    by_kernel[kernel] = n
                st.trans[sym] = n
            i += 1
        # The accepting state (after the final end of input) goes last, so
        # that every other state has a row in the per-state side tables.
        acc = self.states[self.states[0].trans[self.g.rules[0][1][0]]].trans[self.g.rules[0][1][1]]
        order = [s for s in range(len(self.states)) if s != acc] + [acc]
        new = {old: n for n, old in enumerate(order)}
        states = [self.states[old] for old in order]
        for st in states:
            st.number = new[st.number]
            st.trans = {sym: new[t] for sym, t in st.trans.items()}
        self.states = states

    def walk(self, state, symbols):
        for s in symbols:
            state = self.states[state].trans[s]
        return state

    # -- LALR(1) ---------------------------------------------------------------
    @staticmethod
    def _digraph(nodes, edges, init):
        """F(x) = init(x) | union of F(y) over x -> y (Tarjan's SCC walk,
        iterative)."""
        F = dict(init)
        N = {x: 0 for x in nodes}
        depth = {}
        S = []
        INF = float("inf")
        for x0 in nodes:
            if N[x0] != 0:
                continue
            S.append(x0)
            N[x0] = depth[x0] = len(S)
            frames = [[x0, None, iter(edges.get(x0, ()))]]
            while frames:
                fr = frames[-1]
                x = fr[0]
                if fr[1] is not None:
                    y = fr[1]
                    N[x] = min(N[x], N[y])
                    F[x] |= F[y]
                    fr[1] = None
                pushed = False
                for y in fr[2]:
                    if N[y] == 0:
                        S.append(y)
                        N[y] = depth[y] = len(S)
                        fr[1] = y
                        frames.append([y, None, iter(edges.get(y, ()))])
                        pushed = True
                        break
                    N[x] = min(N[x], N[y])
                    F[x] |= F[y]
                if pushed:
                    continue
                if N[x] == depth[x]:
                    while True:
                        t = S.pop()
                        N[t] = INF
                        F[t] = F[x]
                        if t == x:
                            break
                frames.pop()
        return F

    def _lalr(self):
        g = self.g
        # Nonterminal transitions.
        ntrans = []
        for st in self.states:
            for sym, tgt in st.trans.items():
                if not g.is_terminal(sym):
                    ntrans.append((st.number, sym))
        ntset = set(ntrans)
        DR = {}
        reads = {}
        for (p, A) in ntrans:
            r = self.states[p].trans[A]
            dr = 0
            for sym, _ in self.states[r].trans.items():
                if g.is_terminal(sym):
                    dr |= 1 << sym
                elif sym in self.nullable:
                    reads.setdefault((p, A), []).append((r, sym))
            DR[(p, A)] = dr
        Read = self._digraph(ntrans, reads, DR)

        includes = {}
        lookback = {}
        for (pp, B) in ntrans:
            for r in self.rules_of[B]:
                rhs = g.rules[r][1]
                p = pp
                for i, X in enumerate(rhs):
                    if not g.is_terminal(X):
                        if all(Y in self.nullable for Y in rhs[i + 1:]):
                            includes.setdefault((p, X), []).append((pp, B))
                    p = self.states[p].trans[X]
                lookback.setdefault((p, r), []).append((pp, B))
        Follow = self._digraph(ntrans, includes, Read)

        for st in self.states:
            for r in st.reductions:
                la = 0
                for x in lookback.get((st.number, r), ()):
                    la |= Follow[x]
                st.raw_la[r] = la
        self.Follow = Follow

    # -- conflicts -------------------------------------------------------------
    def _resolve(self):
        g = self.g
        for st in self.states:
            st.shifts = {s: t for s, t in st.trans.items() if g.is_terminal(s)}
            la = dict(st.raw_la)
            for r in st.reductions:
                rp = g.rule_precedence(r)
                for t in bits(la[r]):
                    if t not in st.shifts:
                        continue
                    tp = g.token_level.get(t)
                    if rp is None or tp is None:
                        self.conflicts.append(Conflict(st.number, t, r, "shift"))
                        la[r] &= ~(1 << t)
                        continue
                    if rp[0] > tp[0] or (rp[0] == tp[0] and tp[1] == "left"):
                        del st.shifts[t]
                        self.prec_resolved.append((st.number, t, r, "reduce"))
                    elif rp[0] < tp[0] or tp[1] == "right":
                        la[r] &= ~(1 << t)
                        self.prec_resolved.append((st.number, t, r, "shift"))
                    else:
                        raise ValueError("nonassoc levels are not supported")
            # Reduce/reduce: the lower rule keeps the terminal.
            seen = 0
            for r in st.reductions:
                both = la[r] & seen
                if both:
                    for t in bits(both):
                        self.rr_conflicts.append((st.number, t, r))
                    la[r] &= ~both
                seen |= la[r]
            st.la = la

    # -- actions and defaults --------------------------------------------------
    def _defaults(self):
        g = self.g
        err = g.number["error"]
        for st in self.states:
            st.actions = {t: ("s", n) for t, n in st.shifts.items()}
            for r in st.reductions:
                for t in bits(st.la[r]):
                    st.actions[t] = ("r", r)
            st.default = 0
            if not st.reductions or 0 in st.reductions:
                continue
            # A state that shifts `error` reduces only on its lookaheads.
            if err in st.shifts:
                continue
            if len(st.reductions) == 1 and not st.shifts:
                st.default = st.reductions[0]
                continue
            best, most = 0, 0
            for r in st.reductions:
                n = sum(1 for a in st.actions.values() if a == ("r", r))
                if n > most:
                    best, most = r, n
            st.default = best

    # -- per-state information -------------------------------------------------
    def lookahead_set(self, st):
        """Terminals with a non-error action in the state (before defaults)."""
        s = 0
        for t in st.shifts:
            s |= 1 << t
        for r in st.reductions:
            s |= st.raw_la[r]
        return s


