#!/usr/bin/env python3
"""Points the client's preferences at the demo server, and puts them back.

    seed_preferences.py seed PREFERENCES BASE_URL SAVED
    seed_preferences.py restore PREFERENCES BASE_URL SAVED

"seed" keeps a copy of the current file (or a note that there was none) in
SAVED, then sets tolva.server_base_url in the [preferences] group to
BASE_URL, keeping every other group and key. "restore" puts the saved file
back, but only while the stored base is still BASE_URL: a base that the user
changed during the demo is theirs to keep.
"""

import configparser
import os
import shutil
import sys
import tempfile

GROUP = "preferences"
KEY = "tolva.server_base_url"
NO_FILE = "\0tolva-demo: no preferences file\n"


def read_key_file(path):
    # The file is a GKeyFile: keys are case-sensitive and values are literal,
    # so no lower-casing and no "%" interpolation.
    parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=("#",), strict=False)
    parser.optionxform = str
    if os.path.exists(path):
        parser.read(path, encoding="utf-8")
    return parser


def write_atomically(path, parser):
    directory = os.path.dirname(path)
    os.makedirs(directory, exist_ok=True)
    handle, partial = tempfile.mkstemp(dir=directory, prefix=".preferences.")
    with os.fdopen(handle, "w", encoding="utf-8") as out:
        parser.write(out, space_around_delimiters=False)
    os.replace(partial, path)


def seed(path, base_url, saved):
    if os.path.exists(path):
        shutil.copyfile(path, saved)
    else:
        with open(saved, "w", encoding="utf-8") as out:
            out.write(NO_FILE)
    parser = read_key_file(path)
    if not parser.has_section(GROUP):
        parser.add_section(GROUP)
    parser.set(GROUP, KEY, base_url)
    write_atomically(path, parser)


def restore(path, base_url, saved):
    if not os.path.exists(saved):
        return
    current = read_key_file(path)
    if current.get(GROUP, KEY, fallback=None) != base_url:
        print("demo: the server base was changed during the demo; keeping it", file=sys.stderr)
        return
    with open(saved, encoding="utf-8") as original:
        text = original.read()
    if text == NO_FILE:
        os.remove(path)
    else:
        shutil.copyfile(saved, path)


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("seed", "restore"):
        print(__doc__, file=sys.stderr)
        return 2
    action, path, base_url, saved = sys.argv[1:]
    (seed if action == "seed" else restore)(path, base_url, saved)
    return 0


if __name__ == "__main__":
    sys.exit(main())
