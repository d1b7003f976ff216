#!/usr/bin/env python3
"""The game's words in every language it speaks: one table a language in this folder.

A table is UTF-8 text, a line a word: its key, a tab, the English words and (in every table but
English's) a tab and the language's own words, so each line stands beside its English. Lines that
start with '#' and empty lines are notes. A `{number}` in the words is filled by whoever draws or
writes them (the same placeholders in every language).

The picture modules read the tables through `word(key, language)`; the game's C++ gets the same
words compiled in by the build (cmake/WordTables.cmake reads these tables too), because the game
reads no text file of its own and the words it writes (the grown-ups' question) must never be
missing.

  words.py --check        says what is wrong with the tables (exit 1 when anything is)
"""

import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
# In the game's order (its Language enum follows it); English first: the default and the fallback.
LANGUAGES = ("en", "es", "fr", "de", "pt-BR", "ru")
ENGLISH = LANGUAGES[0]

KEY = re.compile(r"[a-z][a-z0-9_]*(\.[a-z0-9_]+)*\Z")
PLACEHOLDER = re.compile(r"\{([a-z_]+)\}")
# French sets a no-break space before these, so words never break from their sign.
FRENCH_SIGNS = "!?:;»"


class Row:
    def __init__(self, line, key, english, words):
        self.line, self.key, self.english, self.words = line, key, english, words


def table_path(language, folder=HERE):
    return os.path.join(folder, language + ".tsv")


def read_table(language, folder=HERE):
    """The rows of a language's table and what is wrong with its lines themselves (a line's
    fields, a key's form, a key twice, the words' characters)."""
    path = table_path(language, folder)
    rows, problems = [], []
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        return [], ["%s: cannot be read: %s" % (path, e)]
    fields = 2 if language == ENGLISH else 3
    seen = {}
    for n, line in enumerate(text.split("\n"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        where = "%s:%d" % (os.path.basename(path), n)
        parts = line.split("\t")
        if len(parts) != fields:
            problems.append("%s: %d fields (key, English%s, by tabs), not %d"
                            % (where, fields, "" if fields == 2 else ", the words", len(parts)))
            continue
        key, english = parts[0], parts[1]
        words = english if fields == 2 else parts[2]
        if not KEY.match(key):
            problems.append("%s: the key %r is not lower-case words joined by dots" % (where, key))
            continue
        if key in seen:
            problems.append("%s: %s again (first on line %d)" % (where, key, seen[key]))
            continue
        seen[key] = n
        for what, s in (("English", english), ("words", words)):
            problems += ["%s: %s: %s %s" % (where, key, what, p) for p in text_problems(s)]
        rows.append(Row(n, key, english, words))
    return rows, problems


def text_problems(s):
    out = []
    if not s:
        out.append("is empty")
    elif s != s.strip():
        out.append("begins or ends with a space")
    if "  " in s:
        out.append("has two spaces in a row")
    if any(unicodedata.category(c) in ("Cc", "Cf", "Zl", "Zp") for c in s):
        out.append("has a control character")
    if unicodedata.normalize("NFC", s) != s:
        out.append("is not in composed form (NFC)")
    return out


def problems(folder=HERE):
    """Everything wrong with the tables: each language's table has exactly English's keys, each
    line's English is English's own, the same placeholders as English, and sound words."""
    out = []
    english, bad = read_table(ENGLISH, folder)
    out += bad
    english_of = {r.key: r.english for r in english}
    for language in LANGUAGES[1:]:
        rows, bad = read_table(language, folder)
        out += bad
        name = os.path.basename(table_path(language, folder))
        keys = {r.key for r in rows}
        for key in english_of:
            if key not in keys:
                out.append("%s: %s is missing" % (name, key))
        for r in rows:
            where = "%s:%d: %s" % (name, r.line, r.key)
            if r.key not in english_of:
                out.append("%s: no such key in the English table" % where)
                continue
            if r.english != english_of[r.key]:
                out.append("%s: the English beside it is %r, the English table says %r "
                           "(translate the new words)" % (where, r.english, english_of[r.key]))
            want = sorted(PLACEHOLDER.findall(english_of[r.key]))
            got = sorted(PLACEHOLDER.findall(r.words))
            if want != got:
                out.append("%s: placeholders %s, English has %s" % (where, got, want))
            if language == "fr":
                for sign in FRENCH_SIGNS:
                    if " " + sign in r.words:
                        out.append("%s: a plain space before %s (French takes a no-break "
                                   "space there)" % (where, sign))
    return out


_cache = {}


def words(language):
    """The language's words by key; English's words stand in for none (every table is whole
    once problems() finds nothing)."""
    if language not in LANGUAGES:
        raise KeyError("the game speaks no language %r (%s)" % (language, ", ".join(LANGUAGES)))
    if language not in _cache:
        rows, _ = read_table(language)
        _cache[language] = {r.key: r.words for r in rows}
    return _cache[language]


def word(key, language=ENGLISH):
    """The words of `key` in `language` (English's where its table lacks them)."""
    found = words(language).get(key)
    if found is None:
        found = words(ENGLISH)[key]  # a key English lacks is a mistake in the caller
    return found


def main(argv):
    if argv[1:] == ["--check"]:
        found = problems()
        for p in found:
            print(p)
        return 1 if found else 0
    print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    sys.exit(main(sys.argv))
