#!/usr/bin/env python3
"""Finds the file-local names that two sources of one target define, which the batches of the unity
build (CMakeLists.txt, CMAKE_UNITY_BUILD) would put side by side in one compiler run.

    scripts/check-unity-names.py [build folder, default build-ci]
    scripts/check-unity-names.py --files a.cpp b.cpp ...   (the names of some sources, one a line)

Each target's batches are the files the build writes for them (<target>_batches/batch_*.cpp, with
the sources' paths inside the checkout; cmake/SourceBatches.cmake), found through the build's
compile_commands.json:
the sources compiled apart (SKIP_UNITY_BUILD_INCLUSION) are in none and never meet. Whether two sources
meet depends on the order of the target's list; so that it never matters, a name that two sources of a
target define at file level is reported whichever batches they are in today: what an anonymous
namespace holds, `static` functions and variables, constants, and the types and aliases defined at
file level. An alias that two files define alike is no clash; nor are the failure printers of the
tests (`PrintTo`), overloads for types of their own. Exit status 1 when a name repeats, with the
target, the name and the files.

The sources are read as this project writes them (clang-format's layout, declarations at file level
starting on a line of their own): a lexical reading, not a compiler's, quick enough for every test
run.
"""
import collections
import json
import os
import re
import sys

IDENT = r'[A-Za-z_][A-Za-z_0-9]*'
# Overloads by design: GoogleTest finds the printer of a type by its argument.
OVERLOADS = {'PrintTo'}


def strip(text):
    """The text without comments, literals' contents and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            out.append(' ')
            i = n if j < 0 else j + 2
            continue
        if c == '#' and at_line_start:
            while True:  # the directive and its continuation lines
                j = text.find('\n', i)
                if j < 0 or text[j - 1] != '\\':
                    break
                i = j + 1
            i = n if j < 0 else j
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40]) if c in 'uULR' else None
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            end = ')' + raw.group(1) + '"'
            j = text.find(end, i + raw.end())
            out.append('""')
            i = n if j < 0 else j + len(end)
            continue
        # a quote after a digit separates digits (1'000)
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isdigit())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            at_line_start = False
            continue
        out.append(c)
        if c == '\n':
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        i += 1
    return ''.join(out)


def at_depth0(s, chars):
    """The places in `s` of `chars` outside brackets."""
    depth = 0
    found = []
    for k, ch in enumerate(s):
        if depth == 0 and ch in chars:
            found.append(k)
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            depth -= 1
    return found


def declared(statement, local, with_body):
    """The names a statement at file level declares, as (name, what); `local`: in an anonymous
    namespace; `with_body`: the statement is the head of a body in braces."""
    s = ' '.join(statement.split())
    s = re.sub(r'\[\[[^\]]*\]\]\s*', '', s)  # attributes
    while True:  # template argument lists: their parentheses are no function's
        t = re.sub(r'(?<=[A-Za-z_0-9]) ?<[^<>]*>', '', s)
        if t == s:
            break
        s = t
    s = re.sub(r'^template ', '', s)
    if not s or re.match(r'(using namespace|namespace|extern|friend|static_assert)\b', s):
        return []
    alias = re.match(r'using (' + IDENT + r') = (.*)$', s)
    if alias:
        return [(alias.group(1), 'alias ' + alias.group(2))]
    if s.startswith('using '):
        return []
    if s.startswith('typedef '):
        name = re.search(r'(' + IDENT + r')\s*$', s)
        return [(name.group(1), 'alias ' + s)] if name else []
    kind = re.match(r'(?:static )?(?:struct|class|union|enum(?: class| struct)?) (' + IDENT +
                    r')(?:\s*final)?\s*(?::(?!:)[^;]*)?$', s)
    if kind:
        return [(kind.group(1), 'type')] if with_body else []  # else a declaration ahead
    is_static = s.startswith('static ')
    paren, equals = at_depth0(s, '('), at_depth0(s, '=')
    if paren and (not equals or paren[0] < equals[0]):
        head = s[:paren[0]].rstrip()
        name = re.search(r'(' + IDENT + r')$', head)
        if not name or '::' in head.split()[-1] or not (local or is_static):
            return []  # a member, a function of the program, an operator
        if re.fullmatch(r'[A-Z_0-9]+', name.group(1)):
            return []  # a macro (TEST, Q_...)
        return [(name.group(1), 'function')]
    # variables: local, static, or constants (of internal linkage at file level)
    if s.startswith('inline ') or not (local or is_static or re.match(r'(?:static )?(?:constexpr|const)\b', s)):
        return []
    names = []
    cuts = [-1] + at_depth0(s, ',') + [len(s)]
    for a, b in zip(cuts, cuts[1:]):
        part = s[a + 1:b]
        end = min(at_depth0(part, '={[') + [len(part)])
        name = re.search(r'(::)?(' + IDENT + r')\s*$', part[:end].rstrip())
        if name and not name.group(1):
            names.append((name.group(2), 'variable'))
    return names


def file_locals(path):
    """The file-level names of a source: (namespace, name, what)."""
    text = strip(open(path, encoding='utf-8', errors='replace').read())
    found = []
    # the open braces: ('ns', name, local) for a namespace, ('body',) for anything else
    scopes = [('ns', '', False)]
    statement = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if scopes[-1][0] != 'ns':
            if c == '{':
                scopes.append(('body',))
            elif c == '}':
                scopes.pop()
            i += 1
            continue
        _, space, local = scopes[-1]
        if c == ';':
            found += [(space, name, what) for name, what in declared(''.join(statement), local, False)]
            statement = []
        elif c == '{':
            head = ' '.join(''.join(statement).split())
            named = re.fullmatch(r'(?:inline )?namespace ?([A-Za-z_0-9:]*)', head)
            if named:
                inner = named.group(1)
                scopes.append(('ns', space + '::' + inner if inner else space, local or not inner))
                statement = []
            elif head == 'extern ""':  # extern "C" { ... }
                scopes.append(('ns', space, local))
                statement = []
            elif at_depth0(head, '=') or (re.search(r'[A-Za-z_0-9\]]$', head) and
                                          not re.search(r'\)( const| noexcept| override| final| ->.*)*$', head) and
                                          not re.match(r'(?:static )?(?:struct|class|union|enum)\b', head)):
                # the braces of an initializer: the statement goes on after them
                depth, j = 1, i + 1
                while j < n and depth:
                    depth += {'{': 1, '}': -1}.get(text[j], 0)
                    j += 1
                statement.append('{}')
                i = j
                continue
            else:
                # a function's or a type's body
                found += [(space, name, what) for name, what in declared(head, local, True)]
                scopes.append(('body',))
                # after a type's body its ";" (or a variable of it) ends the statement
                statement = ['struct _ '] if re.match(r'(?:static )?(?:struct|class|union|enum)\b', head) else []
        elif c == '}':
            scopes.pop()
            statement = []
        else:
            statement.append(c)
        i += 1
    return found


def repeats(sources):
    """The names that more than one of the sources define: {(namespace, name): [(file, what)]}."""
    by_name = collections.defaultdict(list)
    for path in sources:
        for space, name, what in file_locals(path):
            by_name[(space, name)].append((path, what))
    clashes = {}
    for key, places in by_name.items():
        files = {p for p, _ in places}
        if len(files) < 2 or key[1] in OVERLOADS:
            continue
        whats = {w for _, w in places}
        if len(whats) == 1 and next(iter(whats)).startswith('alias '):
            continue  # the same alias, defined alike
        clashes[key] = sorted(files)
    return clashes


def batches(build):
    """The sources of each target's batches: {target: [source]}, from the build's compile commands."""
    targets = collections.defaultdict(list)
    try:
        with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
            commands = json.load(f)
    except OSError:
        return targets
    for c in commands:
        batch = re.search(r'/([^/]+)_batches/batch_\d+\.cpp$', c['file'])
        if batch:
            with open(c['file'], encoding='utf-8') as f:
                included = re.findall(r'#include "([^"]+)"', f.read())
            targets[batch.group(1)] += [os.path.join(source_root(build), s) for s in included]
    return targets


def source_root(build):
    """The checkout a build folder was configured from (its batches name the sources inside it)."""
    with open(os.path.join(build, 'CMakeCache.txt'), encoding='utf-8') as f:
        for line in f:
            if line.startswith('CMAKE_HOME_DIRECTORY:'):
                return line.split('=', 1)[1].strip()
    raise SystemExit(f'{build}: no CMAKE_HOME_DIRECTORY in CMakeCache.txt')


def main(argv):
    if argv[:1] == ['--files']:
        for path in argv[1:]:
            for space, name, what in file_locals(path):
                print(f'{path}: {space + "::" if space else ""}{name} ({what.split(" ")[0]})')
        return 0
    build = argv[0] if argv else 'build-ci'
    targets = batches(build)
    if not targets:
        print(f'{build}: no batches of the unity build (configured with CMAKE_UNITY_BUILD=OFF, or not '
              'configured): nothing to check')
        return 0
    root = os.path.commonpath([s for ss in targets.values() for s in ss])
    status = 0
    for target in sorted(targets):
        for (space, name), files in sorted(repeats(targets[target]).items()):
            status = 1
            shown = ', '.join(os.path.relpath(f, root) for f in files)
            print(f'{target}: the file-local name "{space + "::" if space else ""}{name}" is defined in '
                  f'{shown}; in one batch of the unity build they would clash, whatever the order of '
                  'the sources: name them apart')
    if status == 0:
        print(f'{len(targets)} targets: no file-local name repeats across the sources of one target')
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
