#!/usr/bin/env python3
"""Writes the SVG of one picture:

  render.py MODULE NAME OUT.svg [DEPFILE TARGET] [--shape FOLDER] [--language CODE]
            [--words OUT.json]

MODULE is the drawing module that defines NAME (the manifest says which). The optional depfile
lists every drawing module that the picture actually used (and the word tables it read), so the
build redraws a picture exactly when one of its sources changes. With --shape, a full-window
picture is drawn for the window shape of that folder of assets/variants.json (its `drawnFor`
ratio, or its exact `window`), on a canvas of that shape, stored at the picture's own size. With
--language, its words are that language's (English's without). --words writes where the words
lie in the stored picture (picture_words()), for the screens check.
"""

import argparse
import importlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean

import svgkit  # noqa: E402

VARIANTS = os.path.join(os.path.dirname(HERE), "variants.json")
WORDS = os.path.join(os.path.dirname(HERE), "words")


def picture_words(name, language, placed):
    """What --words writes: the picture, its language, and each of its words' key, lines, font
    size and boxes (ink with its outline, and the room the drawing gave it), in the stored
    picture's units, origin top-left, y down."""
    w, h, _ = svgkit.PICTURES[name]

    def box(b):
        return [round(v, 2) for v in b]

    return {"picture": name, "language": language, "size": [w, h],
            "words": [{"key": p.key, "lines": p.lines, "fontSize": round(p.size, 2),
                       "ink": box(p.ink), "room": box(p.room)} for p in placed]}


def frame_for(folder):
    """The layout.Frame of the shape whose folder is `folder` in variants.json."""
    import layout  # only a shape's picture depends on it through here
    with open(VARIANTS) as f:
        table = json.load(f)
    for shape in table.get("shapes", []):
        if shape["folder"] == folder:
            if "window" in shape:
                return layout.Frame.for_window(*shape["window"])
            return layout.Frame(shape["drawnFor"])
    sys.exit("render.py: variants.json has no shape %s" % folder)


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("module")
    parser.add_argument("name")
    parser.add_argument("out")
    parser.add_argument("depfile", nargs="?")
    parser.add_argument("target", nargs="?")
    parser.add_argument("--shape", help="a shape folder of variants.json")
    parser.add_argument("--language", default=svgkit.word_tables.ENGLISH,
                        help="the language of its words (%s)"
                        % ", ".join(svgkit.word_tables.LANGUAGES))
    parser.add_argument("--words", help="where to write its words' boxes (JSON)")
    args = parser.parse_args()
    if args.language not in svgkit.word_tables.LANGUAGES:
        parser.error("no words in %r" % args.language)
    if (args.depfile is None) != (args.target is None):
        parser.error("a depfile needs its target")
    importlib.import_module(os.path.splitext(os.path.basename(args.module))[0])
    if args.name not in svgkit.PICTURES:
        sys.exit("render.py: %s does not draw %s" % (args.module, args.name))
    frame = None
    if args.shape:
        if args.name not in svgkit.FULL_WINDOW:
            sys.exit("render.py: %s is not a full-window picture" % args.name)
        frame = frame_for(args.shape)
    try:
        markup = svgkit.document(args.name, frame, args.language, args.shape)
    except (svgkit.FitError, svgkit.fontmetrics.FontError) as e:
        sys.exit("render.py: %s%s in %s: %s" % (args.name, " for " + args.shape if args.shape
                                                 else "", args.language, e))
    write(args.out, markup)
    if args.words:
        write(args.words, json.dumps(picture_words(args.name, args.language, svgkit.placed()),
                                     ensure_ascii=False, indent=1) + "\n")
    if args.depfile:
        used = {os.path.abspath(m.__file__) for m in list(sys.modules.values())
                if getattr(m, "__file__", None)
                and os.path.dirname(os.path.abspath(m.__file__)) == HERE}
        if frame is not None:
            used.add(VARIANTS)
        if svgkit.placed():  # the words' tables: English's, and the language's own
            used.add(os.path.join(WORDS, "words.py"))
            for language in {svgkit.word_tables.ENGLISH, args.language}:
                used.add(svgkit.word_tables.table_path(language))
        with open(args.depfile, "w") as f:
            f.write("%s: %s\n" % (args.target.replace(" ", "\\ "),
                                  " ".join(p.replace(" ", "\\ ") for p in sorted(used))))


if __name__ == "__main__":
    main()
