#!/usr/bin/env python3
"""Checks the areas' DEPS files and every include under src/ and tests/.

An area is a directory under src/ holding a DEPS file. The check fails when
- a DEPS file names an area that does not exist or one that sits above it in
  the layer order of cmake/areas.cmake (paired areas excepted), or the DEPS
  graph has a cycle;
- a file includes a header of an area outside its own area and that area's
  DEPS closure (for tests/<area>/, the closure of the area and of the tests'
  own DEPS file);
- an area outside the engine's users reaches driver/, or one outside the
  JSON writer's users includes it (tests follow their DEPS only).

Usage: check_layers.py [SOURCE_DIR]   (defaults to the project root)
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = ('.cpp', '.hpp', '.h', '.inc', '.cc')


def cmake_lists(path):
    """The set(NAME words...) commands of a CMake file, comments dropped."""
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'#[^\n]*', '', text)
    lists = {}
    for m in re.finditer(r'\bset\(\s*(VLINT_[A-Z_]+)\b([^)]*)\)', text):
        lists[m.group(1)] = [w.strip('"') for w in m.group(2).split()]
    return lists


def lib_name(area):
    return 'vlint_' + area.replace('/', '_')


class Layers:
    def __init__(self, root):
        self.root = root
        self.errors = []
        lists = cmake_lists(os.path.join(root, 'cmake', 'areas.cmake'))
        self.order = lists.get('VLINT_LAYER_ORDER', [])
        if not self.order:
            self.errors.append('cmake/areas.cmake: no VLINT_LAYER_ORDER')
        self.rank = {a: i for i, a in enumerate(self.order)}
        self.pairs = set()
        for p in lists.get('VLINT_AREA_PAIRS', []):
            a, _, b = p.partition(':')
            self.pairs.add(frozenset((a, b)))
        self.engine_users = set(lists.get('VLINT_ENGINE_USERS', []))
        self.json_users = set(lists.get('VLINT_JSON_USERS', []))
        self.engine = 'driver'
        self.json = 'platform/json'

        src = os.path.join(root, 'src')
        self.areas = []
        for d, dirs, files in os.walk(src):
            dirs.sort()
            if 'DEPS' in files:
                self.areas.append(os.path.relpath(d, src).replace(os.sep, '/'))
        self.by_lib = {lib_name(a): a for a in self.areas}
        # Longest path first, so nested areas win over their parents.
        self.by_length = sorted(self.areas, key=len, reverse=True)

        for a in self.areas:
            if a not in self.rank:
                self.errors.append(f'src/{a}/DEPS: area missing from VLINT_LAYER_ORDER in cmake/areas.cmake')
        for a in self.order:
            if a not in self.areas:
                self.errors.append(f'cmake/areas.cmake: VLINT_LAYER_ORDER names {a}, which has no src/{a}/DEPS')

        self.deps = {a: self.read_deps(os.path.join(src, a, 'DEPS'), f'src/{a}/DEPS') for a in self.areas}
        self.closures = {a: self.closure(self.deps[a]) for a in self.areas}

    def read_deps(self, path, shown):
        """The areas a DEPS file names; external targets are skipped."""
        names = []
        for n, line in enumerate(open(path, encoding='utf-8'), 1):
            for word in line.split('#', 1)[0].split():
                if not word.startswith('vlint_'):
                    continue
                if word not in self.by_lib:
                    self.errors.append(f'{shown}:{n}: {word} is no area')
                else:
                    names.append(self.by_lib[word])
        return names

    def closure(self, start):
        seen, stack = set(), list(start)
        while stack:
            a = stack.pop()
            if a not in seen:
                seen.add(a)
                stack.extend(self.deps.get(a, []))
        return seen

    def paired(self, a, b):
        return frozenset((a, b)) in self.pairs

    def check_graph(self):
        for a in self.areas:
            for b in self.deps[a]:
                if b == a:
                    self.errors.append(f'src/{a}/DEPS: names its own area')
                elif not self.paired(a, b) and self.rank.get(b, -1) >= self.rank.get(a, -1):
                    self.errors.append(f'src/{a}/DEPS: {lib_name(b)} sits above {a} in VLINT_LAYER_ORDER')
            if self.json in self.deps[a] and a not in self.json_users:
                self.errors.append(f'src/{a}/DEPS: only {", ".join(sorted(self.json_users))} may use the JSON writer')
            if a not in self.engine_users and self.engine in self.closures[a] | {a}:
                self.errors.append(f'src/{a}/DEPS: reaches {self.engine}/, which only '
                                   f'{", ".join(sorted(self.engine_users))} may use')
        self.find_cycle()

    def find_cycle(self):
        """Reports one cycle of the DEPS graph (paired edges left out)."""
        state = {}
        for start in self.areas:
            if start in state:
                continue
            path, stack = [], [(start, iter(self.deps[start]))]
            state[start] = 'open'
            path.append(start)
            while stack:
                node, it = stack[-1]
                nxt = next(it, None)
                if nxt is None:
                    stack.pop()
                    path.pop()
                    state[node] = 'done'
                    continue
                if self.paired(node, nxt):
                    continue
                if state.get(nxt) == 'open':
                    cycle = path[path.index(nxt):] + [nxt]
                    self.errors.append('DEPS cycle: ' + ' -> '.join(cycle))
                    return
                if nxt not in state:
                    state[nxt] = 'open'
                    path.append(nxt)
                    stack.append((nxt, iter(self.deps[nxt])))

    def area_of(self, rel):
        """The area a path below src/ (or a generated path) belongs to."""
        for a in self.by_length:
            if rel == a or rel.startswith(a + '/'):
                return a
        return None

    def included_area(self, including, target):
        """The area of an included header, or (None, None) for a system one.
        The second value is 'tests' for a test-support header."""
        local = os.path.normpath(os.path.join(os.path.dirname(including), target))
        src = os.path.join(self.root, 'src')
        tests = os.path.join(self.root, 'tests')
        for base, kind in ((src, 'src'), (tests, 'tests')):
            if os.path.isfile(local) and local.startswith(base + os.sep):
                return self.area_of(os.path.relpath(local, base).replace(os.sep, '/')), kind
        if os.path.isfile(os.path.join(src, target)):
            return self.area_of(target), 'src'
        if os.path.isfile(os.path.join(tests, target)):
            return self.area_of(target), 'tests'
        # Generated headers live under build/generated/<area path>/.
        return self.area_of(target), 'src'

    def check_file(self, path, shown, area, allowed, rules):
        for n, line in enumerate(open(path, encoding='utf-8', errors='replace'), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(2)
            if target.startswith('nlohmann/'):
                b = self.json
            else:
                b, _ = self.included_area(path, target)
            if b is None or b == area:
                continue
            if rules and b == self.json and area not in self.json_users:
                self.errors.append(f'{shown}:{n}: includes the JSON writer ({target}); only '
                                   f'{", ".join(sorted(self.json_users))} may')
            elif rules and b == self.engine and area not in self.engine_users:
                self.errors.append(f'{shown}:{n}: includes {target}; only '
                                   f'{", ".join(sorted(self.engine_users))} may use {self.engine}/')
            elif b not in allowed:
                self.errors.append(f'{shown}:{n}: includes {target} of {b}, outside the DEPS of {area}')

    def walk(self, top, allowed_for, rules):
        base = os.path.join(self.root, top)
        for d, dirs, files in os.walk(base):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(d, f)
                rel = os.path.relpath(path, base).replace(os.sep, '/')
                area = self.area_of(rel)
                if area is None:
                    continue  # tests/cli, tests/fuzz and other non-area folders
                allowed = allowed_for(area)
                if allowed is not None:
                    self.check_file(path, f'{top}/{rel}', area, allowed, rules)

    def test_allowed(self, area):
        allowed = {area} | self.closures[area]
        deps = os.path.join(self.root, 'tests', area, 'DEPS')
        if os.path.isfile(deps):
            extra = self.read_deps(deps, f'tests/{area}/DEPS')
            allowed |= set(extra) | self.closure(extra)
        return allowed

    def run(self):
        if not self.errors:
            self.check_graph()
            self.walk('src', lambda a: {a} | self.closures[a], True)
            # Tests may reach further through their own DEPS file.
            self.walk('tests', self.test_allowed, False)
        return self.errors


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    errors = Layers(os.path.abspath(root)).run()
    for e in errors:
        print(e)
    if errors:
        print(f'{len(errors)} layer fault(s)')
        return 1
    print('layers: DEPS and includes agree')
    return 0


if __name__ == '__main__':
    sys.exit(main())
