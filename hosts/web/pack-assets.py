#!/usr/bin/env python3
"""Packs the built assets into the web page's packages, so that a page downloads only what its
window draws:

  pack-assets.py ASSETS MANIFEST OUT

- common: the sounds, particle files, fonts and the variant table (variants.json): every file of
  the manifest but the pictures;
- pictures, pictures-FOLDER: every picture at 1x, and at each density of variants.json, but the
  full-window ones, which come with the shapes instead, and the pictures of words;
- shape-SHAPE, shape-SHAPE-FOLDER: the full-window pictures drawn for one window shape, at 1x
  and at each density;
- backgrounds: the base full-window pictures, for a window no shape serves;
- words-LANGUAGE, words-LANGUAGE-FOLDER, words-LANGUAGE-shape-SHAPE[-FOLDER],
  words-LANGUAGE-backgrounds: the same of the pictures of words (the manifest's `words`) in one
  language: English's (words-en...) the base pictures, another's those of its folder of
  variants.json. A page downloads one language's: the texture cache draws a language's picture
  without its base one.

Only files of the manifest that the game reads (pictures, sounds, particle files, fonts, the
variant table) and their variants go in. A file of the manifest the game does not read (the
fonts' licence) is copied beside the page instead, where it ships with the fonts. Each
package OUT/kids-doctor-NAME.data is a little-endian uint32 with the length of a JSON index
({"files": [[path, offset, size], ...]}, offsets from the end of the index), the index, then
the files' bytes. OUT/kids-doctor-packages.js tells the page the variant table and each
package's size (window.kidsDoctorPackages). A package whose bytes did not change is not
written again; one the table no longer has is removed.
"""

import json
import os
import struct
import sys

ENGLISH = "en"  # the base pictures' words
# What the game reads of the manifest's files besides its pictures.
READ = (".mp3", ".plist", ".ttf", ".otf", ".json")


def manifest_entries(path):
    """(name, flags) of every line of the manifest."""
    out = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or line.startswith("#") or len(fields) < 2:
                continue
            out.append((fields[0], set(fields[2:])))
    return out


def packages(assets, manifest):
    """{package: [(path in the page, file on disk)]} and the variant table."""
    with open(os.path.join(assets, "variants.json")) as f:
        table = json.load(f)
    densities = [d["folder"] for d in table.get("densities", [])]
    shapes = [s["folder"] for s in table.get("shapes", [])]
    languages = [l["folder"] for l in table.get("languages", [])]
    out = {"common": []}
    beside = []  # manifest files the game does not read: beside the page, not in a package

    def add(package, name):
        out.setdefault(package, []).append(("/assets/" + name, os.path.join(assets, name)))

    for name, flags in manifest_entries(manifest):
        if not name.endswith(".png"):
            if name.endswith(READ):
                add("common", name)
            else:
                beside.append(name)
            continue
        kinds = [("", "")]
        if "words" in flags:  # English's, the base pictures, and each language's, in its folder
            kinds = [("words-%s-" % ENGLISH, "")] + [("words-%s-" % l, l + "/") for l in languages]
        for prefix, folder in kinds:
            # A language's pictures of words are its packages' "pictures": words-de, words-de-2x.
            pictures = prefix[:-1] if prefix else "pictures"
            if "full-window" in flags:
                add(prefix + "backgrounds", folder + name)
                for s in shapes:
                    add(prefix + "shape-" + s, "%s%s/%s" % (folder, s, name))
                    for d in densities:
                        add("%sshape-%s-%s" % (prefix, s, d), "%s%s/%s/%s" % (folder, d, s, name))
            else:
                add(pictures, folder + name)
                for d in densities:
                    add("%s-%s" % (pictures, d), "%s%s/%s" % (folder, d, name))
    return out, table, beside


def pack(files):
    index, chunks, offset = [], [], 0
    for path, source in files:
        with open(source, "rb") as f:
            data = f.read()
        index.append([path, offset, len(data)])
        chunks.append(data)
        offset += len(data)
    head = json.dumps({"files": index}, separators=(",", ":")).encode()
    return struct.pack("<I", len(head)) + head + b"".join(chunks)


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: pack-assets.py ASSETS MANIFEST OUT")
    assets, manifest, out = sys.argv[1:4]
    found, table, beside = packages(assets, manifest)
    missing = [source for files in found.values() for _, source in files
               if not os.path.isfile(source)]
    missing += [os.path.join(assets, name) for name in beside
                if not os.path.isfile(os.path.join(assets, name))]
    if missing:
        sys.exit("pack-assets.py: %d files are not built, %s first" % (len(missing), missing[0]))
    os.makedirs(out, exist_ok=True)
    # Packages of an older table (or the one download the page once had) go.
    made = {"kids-doctor-%s.data" % name for name in found}
    for old in os.listdir(out):
        if old.startswith("kids-doctor") and old.endswith(".data") and old not in made:
            os.remove(os.path.join(out, old))
    for name in beside:
        with open(os.path.join(assets, name), "rb") as f:
            write_if_changed(os.path.join(out, name), f.read())
    sizes = {}
    for name, files in found.items():
        data = pack(files)
        sizes[name] = len(data)
        write_if_changed(os.path.join(out, "kids-doctor-%s.data" % name), data)
    info = {"densities": table.get("densities", []), "shapes": table.get("shapes", []),
            "languages": table.get("languages", []), "sizes": sizes}
    script = ("// Written by hosts/web/pack-assets.py: the picture variants' table and the page's\n"
              "// packages with their sizes in bytes.\n"
              "window.kidsDoctorPackages = %s;\n" % json.dumps(info, indent=1))
    write_if_changed(os.path.join(out, "kids-doctor-packages.js"), script.encode())


if __name__ == "__main__":
    main()
