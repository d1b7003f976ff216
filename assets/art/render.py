#!/usr/bin/env python3
"""Writes the SVG of one picture: render.py MODULE NAME OUT.svg [DEPFILE TARGET].

MODULE is the drawing module that defines NAME (the manifest says which). The optional depfile
lists every drawing module that the picture actually used, so the build redraws a picture exactly
when one of its sources changes.
"""

import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean

import svgkit  # noqa: E402


def main():
    if len(sys.argv) not in (4, 6):
        sys.exit("usage: render.py MODULE NAME OUT.svg [DEPFILE TARGET]")
    module, name, out = sys.argv[1:4]
    importlib.import_module(os.path.splitext(os.path.basename(module))[0])
    if name not in svgkit.PICTURES:
        sys.exit("render.py: %s does not draw %s" % (module, name))
    markup = svgkit.document(name)
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write(markup)
    os.replace(tmp, out)
    if len(sys.argv) == 6:
        depfile, target = sys.argv[4:6]
        used = sorted({os.path.abspath(m.__file__) for m in list(sys.modules.values())
                       if getattr(m, "__file__", None)
                       and os.path.dirname(os.path.abspath(m.__file__)) == HERE})
        with open(depfile, "w") as f:
            f.write("%s: %s\n" % (target.replace(" ", "\\ "),
                                  " ".join(p.replace(" ", "\\ ") for p in used)))


if __name__ == "__main__":
    main()
