"""Reading the grammar data file (data/grammar/velmor.grammar)."""

import re


class GrammarError(Exception):
    pass


class Grammar:
    """Symbols, rules and precedence of an LALR(1) grammar.

    Terminals are the symbols below `start`; `start` is the goal symbol and
    everything above it a nonterminal.  Rule 0 is the augmented start rule.
    """

    def __init__(self):
        self.names = []          # symbol number -> name
        self.number = {}         # name -> symbol number
        self.rules = []          # (lhs, [rhs symbols])
        self.token_level = {}    # terminal -> (level, assoc)
        self.levels = {}         # level -> assoc
        self.rule_level = {}     # rule -> level (explicit)
        self.start = None

    # -- queries -----------------------------------------------------------
    def is_terminal(self, s):
        return s < self.start

    @property
    def nsymbols(self):
        return len(self.names)

    @property
    def terminals(self):
        return range(self.start)

    @property
    def nonterminals(self):
        return range(self.start, len(self.names))

    def rule_precedence(self, r):
        """(level, assoc) of rule r, or None.  Explicit levels win; else the
        level of the last terminal of the right side (none when that terminal
        has no level)."""
        if r in self.rule_level:
            lvl = self.rule_level[r]
            return (lvl, self.levels[lvl])
        rhs = self.rules[r][1]
        for s in reversed(rhs):
            if self.is_terminal(s):
                return self.token_level.get(s)
        return None

    def rule_text(self, r):
        lhs, rhs = self.rules[r]
        return "%s -> %s" % (self.names[lhs], " ".join(self.names[s] for s in rhs) or "(empty)")


def load(path):
    g = Grammar()
    section = None
    rule_lines = []
    prec_lines = []
    rprec_lines = []
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"\[([a-z-]+)\]", line)
            if m:
                section = m.group(1)
                continue
            if section == "symbols":
                parts = line.split()
                if len(parts) != 2 or not parts[0].isdigit():
                    raise GrammarError("%s:%d: bad symbol line" % (path, lineno))
                n = int(parts[0])
                if n != len(g.names):
                    raise GrammarError("%s:%d: symbol numbers must be consecutive" % (path, lineno))
                if parts[1] in g.number:
                    raise GrammarError("%s:%d: duplicate symbol %s" % (path, lineno, parts[1]))
                g.names.append(parts[1])
                g.number[parts[1]] = n
            elif section == "rules":
                rule_lines.append((lineno, line))
            elif section == "precedence":
                prec_lines.append((lineno, line))
            elif section == "rule-precedence":
                rprec_lines.append((lineno, line))
            else:
                raise GrammarError("%s:%d: text outside a section" % (path, lineno))

    for lineno, line in rule_lines:
        m = re.fullmatch(r"(\d+):\s*(\w+)\s*->\s*(.*)", line)
        if not m:
            raise GrammarError("%s:%d: bad rule line" % (path, lineno))
        r = int(m.group(1))
        if r != len(g.rules):
            raise GrammarError("%s:%d: rule numbers must be consecutive" % (path, lineno))
        try:
            lhs = g.number[m.group(2)]
            rhs = [g.number[s] for s in m.group(3).split()]
        except KeyError as e:
            raise GrammarError("%s:%d: unknown symbol %s" % (path, lineno, e))
        g.rules.append((lhs, rhs))
    if not g.rules:
        raise GrammarError("%s: no rules" % path)
    g.start = g.rules[0][0]
    for r, (lhs, rhs) in enumerate(g.rules):
        if g.is_terminal(lhs):
            raise GrammarError("rule %d: terminal on the left side" % r)
        if r > 0 and lhs == g.start:
            raise GrammarError("rule %d: start symbol on the left side" % r)

    for lineno, line in prec_lines:
        parts = line.split()
        if len(parts) < 2 or not parts[0].isdigit() or parts[1] not in ("left", "right", "nonassoc"):
            raise GrammarError("%s:%d: bad precedence line" % (path, lineno))
        lvl = int(parts[0])
        g.levels[lvl] = parts[1]
        for name in parts[2:]:
            t = g.number.get(name)
            if t is None or not g.is_terminal(t):
                raise GrammarError("%s:%d: %s is no terminal" % (path, lineno, name))
            g.token_level[t] = (lvl, parts[1])
    for lineno, line in rprec_lines:
        parts = line.split()
        if len(parts) != 2 or not all(p.isdigit() for p in parts):
            raise GrammarError("%s:%d: bad rule-precedence line" % (path, lineno))
        r, lvl = int(parts[0]), int(parts[1])
        if r >= len(g.rules) or lvl not in g.levels:
            raise GrammarError("%s:%d: unknown rule or level" % (path, lineno))
        g.rule_level[r] = lvl
    return g
