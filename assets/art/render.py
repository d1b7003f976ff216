#!/usr/bin/env python3
"""Writes the SVG of one picture: render.py MODULE NAME OUT.svg [DEPFILE TARGET] [--shape FOLDER].

MODULE is the drawing module that defines NAME (the manifest says which). The optional depfile
lists every drawing module that the picture actually used, so the build redraws a picture exactly
when one of its sources changes. With --shape, a full-window picture is drawn for the window
shape of that folder of assets/variants.json (its `drawnFor` ratio, or its exact `window`), on a
canvas of that shape, stored at the picture's own size.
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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("module")
    parser.add_argument("name")
    parser.add_argument("out")
    parser.add_argument("depfile", nargs="?")
    parser.add_argument("target", nargs="?")
    parser.add_argument("--shape", help="a shape folder of variants.json")
    args = parser.parse_args()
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
    markup = svgkit.document(args.name, frame)
    tmp = args.out + ".tmp"
    with open(tmp, "w") as f:
        f.write(markup)
    os.replace(tmp, args.out)
    if args.depfile:
        used = {os.path.abspath(m.__file__) for m in list(sys.modules.values())
                if getattr(m, "__file__", None)
                and os.path.dirname(os.path.abspath(m.__file__)) == HERE}
        if frame is not None:
            used.add(VARIANTS)
        with open(args.depfile, "w") as f:
            f.write("%s: %s\n" % (args.target.replace(" ", "\\ "),
                                  " ".join(p.replace(" ", "\\ ") for p in sorted(used))))


if __name__ == "__main__":
    main()
