#!/usr/bin/env python3
"""Prints a libFuzzer dictionary for our JSON formats: every object key and every string
value that names a type, a template, a tag or a path in the shipped assets and scripts,
plus the format's punctuation. Mutations then splice in words the loaders know."""

import glob
import json
import os
import sys


def walk(value, keys, words):
    if isinstance(value, dict):
        for k, v in value.items():
            keys.add(k)
            walk(v, keys, words)
    elif isinstance(value, list):
        for v in value:
            walk(v, keys, words)
    elif isinstance(value, str) and len(value) <= 40:
        words.add(value)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    keys, words = set(), set()
    patterns = ["assets/**/*.json", "tools/scripts/*.json", "tests/**/scripts/*.json"]
    for pattern in patterns:
        for path in glob.glob(os.path.join(root, pattern), recursive=True):
            try:
                with open(path, encoding="utf-8") as f:
                    walk(json.load(f), keys, words)
            except (OSError, ValueError):
                continue
    tokens = {'"' + k + '":' for k in keys} | {'"' + w + '"' for w in words}
    tokens |= {"{", "}", "[", "]", ",", ":", "true", "false", "null", "-1", "1e308", '"#', '"/'}
    for t in sorted(tokens):
        # The dictionary's own quoting: backslash, quote and bytes outside printable ASCII escaped.
        escaped = "".join(c if 32 <= ord(c) < 127 and c not in '\\"' else "\\x%02x" % ord(c) for c in t)
        if all(ord(c) < 256 for c in t):
            print('"' + escaped + '"')


if __name__ == "__main__":
    main()
