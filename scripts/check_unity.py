#!/usr/bin/env python3
"""Lists what keeps the .cpp files of one library from compiling together in one unity unit.

For every library folder (src/<area> with a CMakeLists.txt) it collects each file's file-local
names: what an anonymous namespace declares, `static` functions and variables and const/constexpr
variables at namespace scope, namespace aliases, any other namespace-scope name that no header
uses (a helper the .cpp declares for itself), and macros a .cpp defines without #undef at its end;
and the files with a `using namespace` or a using-declaration at namespace scope (it leaks into
every later file of a batch) or a #define before an #include (the header may already have been
read by an earlier file of the batch, without it). A name local to
two files of one library is a clash even when the signatures differ: one unit would make them
overloads of each other. A macro a .cpp defines clashes with every other file of the library that
uses the word. A test file that keeps its code in the namespace named after its path below
tests/cpp (`own_namespace`) declares nothing file-local: new test files do so to join a batch.

  check_unity.py [--list]       prints the clashes per library (--list: the file-local names too)
  check_unity.py --skip         prints the files to keep out of unity batches, one per line
  check_unity.py --groups FILE  FILE has one "group<TAB>source" line per source of each target the
                                build batches; prints the lines of the sources to keep out
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
TOKEN = re.compile(r'[A-Za-z_]\w*|::|->|\d[\w.\'+-]*|\S')
KEYWORDS = {'const', 'constexpr', 'inline', 'static', 'unsigned', 'signed', 'long', 'short', 'int',
            'char', 'bool', 'double', 'float', 'void', 'auto', 'struct', 'class', 'enum', 'union',
            'template', 'typename', 'operator', 'thread_local', 'volatile', 'mutable', 'extern',
            'noexcept', 'override', 'final', 'return', 'new', 'delete', 'sizeof', 'decltype',
            'using', 'typedef', 'namespace', 'public', 'private', 'protected', 'virtual', 'friend',
            'if', 'else', 'for', 'while', 'do', 'switch', 'case', 'default', 'true', 'false',
            'nullptr', 'this', 'consteval', 'constinit', 'explicit', 'requires', 'static_assert',
            'alignas', 'std'}
# GoogleTest's test macros read as declarations at namespace scope; the classes they define are
# named after the suite and test, which a unit cannot repeat anyway.
TEST_MACROS = {'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'TYPED_TEST_P', 'TYPED_TEST_SUITE',
               'TYPED_TEST_SUITE_P', 'REGISTER_TYPED_TEST_SUITE_P', 'INSTANTIATE_TEST_SUITE_P',
               'INSTANTIATE_TYPED_TEST_SUITE_P', 'GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST'}


DIRECTIVE = re.compile(r'[ \t]*#')
RAW = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\(')
WORD = re.compile(r'\w+')
BLANKS = re.compile(r'[ \t]+')


def strip(text):
    """Comments, string and character literals out; preprocessor lines returned apart."""
    out, directives, i, n = [], [], 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in '# \t' and DIRECTIVE.match(text, i):
            j = i
            while True:  # directive with continuation lines
                k = text.find('\n', j)
                k = n if k < 0 else k
                if k > 0 and text[k - 1] == '\\':
                    j = k + 1
                    continue
                break
            directives.append(re.sub(r'/\*.*?\*/|//.*', '', text[i:k].replace('\\\n', ' ')))
            i = k
            continue
        if text.startswith('//', i):
            k = text.find('\n', i)
            i = n if k < 0 else k
            continue
        if text.startswith('/*', i):
            k = text.find('*/', i + 2)
            out.append(' ')
            i = n if k < 0 else k + 2
            continue
        m = RAW.match(text, i, i + 40) if c in 'uULR' else None
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            end = text.find(')' + m.group(1) + '"', m.end())
            out.append('""')
            i = n if end < 0 else end + len(m.group(1)) + 2
            continue
        if c in '"\'':
            if c == "'" and i > 0 and text[i - 1].isalnum() and text[i + 1:i + 2].isalnum():
                i += 1  # digit separator
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        # runs of word characters and of blanks at once (no literal or comment starts inside them)
        m = WORD.match(text, i) if c.isalnum() or c == '_' else BLANKS.match(text, i) if c in ' \t' else None
        if m:
            out.append(m.group())
            line_start = line_start and c in ' \t'
            i = m.end()
            continue
        out.append(c)
        line_start = c == '\n' or (line_start and c in ' \t')
        i += 1
    return ''.join(out), directives


def past_closing(toks, i, opening, closing):
    """The index after the token that closes the bracket opened at toks[i]."""
    depth = 0
    while i < len(toks):
        depth += toks[i] == opening
        depth -= toks[i] == closing
        i += 1
        if depth == 0:
            break
    return i


def without_attributes(toks):
    """The tokens without [[...]] attributes, which would hide the declaration they lead."""
    out, i = [], 0
    while i < len(toks):
        if toks[i] == '[' and i + 1 < len(toks) and toks[i + 1] == '[':
            i = past_closing(toks, i, '[', ']')
            continue
        out.append(toks[i])
        i += 1
    return out


def header_words():
    """Every identifier the repository's headers use: a namespace-scope name a .cpp declares
    that no header knows is visible only to that .cpp, until a batch shows it to the next one."""
    global HEADER_WORDS
    if HEADER_WORDS is None:
        HEADER_WORDS = set()
        for folder in ('src', 'tests'):
            for h in (ROOT / folder).rglob('*.h*'):
                if h.suffix in ('.h', '.hpp', '.hh', '.inc') and h.is_file():
                    HEADER_WORDS |= set(re.findall(r'[A-Za-z_]\w*', strip(h.read_text(errors='replace'))[0]))
    return HEADER_WORDS


HEADER_WORDS = None


def internal(stmt):
    """Whether a namespace-scope statement declares a file-local entity by itself: static, or a
    const/constexpr variable (internal linkage unless extern or inline)."""
    before = []
    for x in stmt:
        if x in ('(', '=', '{', '[', ';'):
            break
        before.append(x)
    if 'static' in before:
        return True
    if 'extern' in before or 'inline' in before:
        return False
    return 'const' in before or 'constexpr' in before  # a const-returning function too: no harm


def own_namespace(path):
    """The namespace a test file keeps its code in: its path below tests/cpp, without the
    extension, with every other character than a letter, digit or underscore made an underscore
    (tests/cpp/vavo/mip/mip_limits_test.cpp: vavo_mip_mip_limits_test). Nothing else can open it,
    so what it declares, using-directives included, stays out of the other files of a batch."""
    parts = Path(path).with_suffix('').parts
    below = [k + 2 for k in range(len(parts) - 2) if parts[k:k + 2] == ('tests', 'cpp')]
    return re.sub(r'\W', '_', '/'.join(parts[below[-1]:])) if below else None


def file_locals(path):
    """(file-local names, macros defined and kept, leaks a using-directive, identifiers used,
    defines a macro before an include)"""
    code, directives = strip(path.read_text(errors='replace'))
    toks = without_attributes(TOKEN.findall(code))
    names, leaks = set(), False
    own = own_namespace(path)
    # scope stack: 'ns', 'anon', 'own' (the file's own namespace, opened at the top), 'other'
    stack, stmt = [], []

    def local_scope():
        return all(s in ('ns', 'anon', 'own') for s in stack)

    def declared(stmt):
        """The name a namespace-scope statement declares (first declarator)."""
        t = [x for x in stmt]
        while t and t[0] == 'template':  # template <...>
            t = t[past_closing(t, 1, '<', '>'):]
        if not t:
            return None
        if t[0] in ('struct', 'class', 'union', 'enum'):
            k = 1
            if k < len(t) and t[k] in ('class', 'struct'):
                k += 1
            while k < len(t) and t[k] in ('alignas',):
                k += 1
            if k < len(t) and re.match(r'[A-Za-z_]', t[k]) and (k + 1 >= len(t) or t[k + 1] in ('{', ':', ';', 'final')):
                return t[k]
        if t[0] == 'using' and len(t) > 2 and t[2] == '=':
            return t[1]
        if t[0] == 'typedef':
            ids = [x for x in t if re.match(r'[A-Za-z_]\w*$', x) and x not in KEYWORDS]
            return ids[-1] if ids else None
        # function or variable: the identifier before the first '(' / '=' / '{' / '[' / ';' at
        # angle depth 0
        depth = 0
        prev = None
        for k, x in enumerate(t):
            if x == '<' and prev and re.match(r'[A-Za-z_]', prev):
                depth += 1
            elif x == '>' and depth:
                depth -= 1
            elif depth == 0 and x in ('(', '=', '{', '[', ';', ':'):
                if x == ':' :
                    prev = x
                    continue
                if prev and re.match(r'[A-Za-z_]\w*$', prev) and prev not in KEYWORDS:
                    if k >= 2 and t[k - 2] == '::':
                        return None  # out-of-line member or qualified name
                    if k >= 2 and t[k - 2] == 'operator':
                        return None
                    return prev
                return None
            prev = x
        return None

    i = 0
    while i < len(toks):
        x = toks[i]
        if x == 'namespace' and local_scope():
            j = i + 1
            while j < len(toks) and toks[j] not in ('{', ';', '='):
                j += 1
            if j < len(toks) and toks[j] == '{':
                if not stack and j == i + 2 and toks[i + 1] == own:
                    stack.append('own')
                else:
                    stack.append('anon' if j == i + 1 else 'ns')
                stmt = []
                i = j + 1
                continue
        if x == 'using' and local_scope() and 'own' not in stack and not stmt and i + 2 < len(toks) and (
                toks[i + 1] == 'namespace' or toks[i + 2] != '='):
            leaks = True  # a using-directive or using-declaration: it shows names to later files
        if x == 'namespace' and local_scope() and 'own' not in stack and i + 2 < len(toks) and toks[i + 2] == '=':
            names.add(toks[i + 1])  # a namespace alias
        if x == '{':
            if local_scope() and 'own' not in stack:
                d = declared(stmt + ['{'])
                if d and ('anon' in stack or internal(stmt + ['{']) or d not in header_words()):
                    names.add(d)
                stack.append('other')
                # an initializer brace of a variable is 'other' too; its end closes the statement
            else:
                stack.append('other')
            stmt = []
            i += 1
            continue
        if x == '}':
            if stack:
                stack.pop()
            stmt = []
            i += 1
            continue
        if x == ';':
            if local_scope() and 'own' not in stack and stmt and stmt[0] != 'namespace':
                d = declared(stmt + [';'])
                if d and ('anon' in stack or internal(stmt + [';']) or d not in header_words()):
                    names.add(d)
            stmt = []
            i += 1
            continue
        stmt.append(x)
        i += 1

    macros, define_first = set(), False
    for d in directives:
        if macros and re.match(r'\s*#\s*include', d):
            define_first = True  # the macro may be meant for the header
        m = re.match(r'\s*#\s*define\s+([A-Za-z_]\w*)', d)
        if m:
            macros.add(m.group(1))
        m = re.match(r'\s*#\s*undef\s+([A-Za-z_]\w*)', d)
        if m:
            macros.discard(m.group(1))
    words = set(re.findall(r'[A-Za-z_]\w*', code))
    # A replaced global allocation function compiles alone: seen beside other code it changes how
    # the compiler treats every new and delete of the batch.
    if re.search(r'(?m)^\S.*\boperator\s+(new|delete)\b[^;]*\{', code):
        define_first = True
    return names - TEST_MACROS, macros, leaks, words, define_first


def libraries():
    for cm in sorted((ROOT / 'src').rglob('CMakeLists.txt')):
        text = cm.read_text()
        if 'plivex_area(' not in text:
            continue
        yield cm.parent, sorted(cm.parent.rglob('*.cpp'))


def clashes(files, known=None):
    """{file: reasons} for the files to keep out, keeping the first file of every clash."""
    known = {} if known is None else known
    for f in files:
        if f not in known:
            known[f] = file_locals(f)
    info = {f: known[f] for f in files}
    owner, out = {}, defaultdict(list)
    for f in files:
        names, macros, leaks, words, define_first = info[f]
        if leaks:
            out[f].append('using namespace at namespace scope')
        if define_first:
            out[f].append('#define before an #include')
        for m in sorted(macros):
            users = [g for g in files if g != f and m in info[g][3]]
            if users:
                out[f].append(f'macro {m} (also a word in {users[0].name})')
        for nm in sorted(names):
            if nm in owner and owner[nm] != f:
                out[f].append(f'{nm} (local in {owner[nm].name} too)')
            else:
                owner.setdefault(nm, f)
    return out, info


def groups(listing):
    """The build's batched targets: {group: [sources]} from "group<TAB>source" lines."""
    out = defaultdict(list)
    for line in Path(listing).read_text().splitlines():
        group, _, source = line.partition('\t')
        if source.endswith('.cpp') and Path(source).is_file():
            out[group].append(Path(source))
    return out


def batches(files, known, size):
    """{file: batch number, None for a file that compiles alone}. The files come in the order the
    build writes them into a batch, and are taken in windows of twice `size`, so that an edit
    moves only the batches of its own window. Within a window a file joins the first open batch
    with room that holds no file whose words meet its file-local names or macros, or the other
    way round: a local name that another file of the batch merely uses might become an overload
    of what that file means by it. A file with a using-directive at namespace scope joins only as
    the last file of a batch, which it closes; one with a #define before an #include, or one
    that replaces a global operator new or delete, compiles alone."""
    for f in files:
        if f not in known:
            known[f] = file_locals(f)
    placed, number = {}, 0
    for w in range(0, len(files), 2 * size):
        members, closed = [], set()
        for f in files[w:w + 2 * size]:
            names, macros, leaks, words, define_first = known[f]
            if define_first:
                placed[f] = None
                continue
            mine = names | macros
            for k, batch in enumerate(members):
                if k not in closed and len(batch) < size and not any(
                        mine & known[g][3] or (known[g][0] | known[g][1]) & words for g in batch):
                    batch.append(f)
                    break
            else:
                members.append([f])
                k = len(members) - 1
            if leaks:
                closed.add(k)
        for batch in members:
            for f in batch:
                placed[f] = number if len(batch) > 1 else None
            number += len(batch) > 1
    return placed


def main():
    if '--batches' in sys.argv:
        # --batches FILE SIZE: "group<TAB>source<TAB>batch" for every source that joins a batch
        at = sys.argv.index('--batches')
        known = {}
        for group, files in groups(sys.argv[at + 1]).items():
            for f, k in batches(files, known, int(sys.argv[at + 2])).items():
                if k is not None:
                    print(f'{group}\t{f}\t{k}')
        return
    if '--groups' in sys.argv:
        known = {}
        for group, files in groups(sys.argv[sys.argv.index('--groups') + 1]).items():
            out, _ = clashes(files, known)
            for f in files:
                if f in out:
                    print(f'{group}\t{f}')
        return
    skip = '--skip' in sys.argv
    show = '--list' in sys.argv
    for lib, files in libraries():
        out, info = clashes(files)
        for f in files:
            rel = f.relative_to(ROOT)
            if skip:
                if f in out:
                    print(rel)
                continue
            if show:
                print(f'{rel}: {" ".join(sorted(info[f][0]))}')
            for why in out.get(f, []):
                print(f'{rel}: {why}')


if __name__ == '__main__':
    main()
