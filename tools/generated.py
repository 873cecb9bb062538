"""What every generator of scene, template and level files shares.

A generated file says so: its top-level object starts with "generated_by", the generator's
path from the repository's root, and the loaders keep that field. Edit the generator, not
the file; `tools/regenerate` runs every generator, `tools/regenerate --check` only compares
(a test runs that).

A generator builds {path: text} and hands it to emit(), which writes the files or, with
--check on the command line, exits 1 naming each file that differs from what it would write.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
MARKER = "generated_by"


def name_of(script):
    """The generator's name as its files carry it: its path from the repository's root."""
    return pathlib.Path(script).resolve().relative_to(ROOT).as_posix()


def marked(data, script):
    """`data` (a file's top-level object) with the marker of `script` as its first field."""
    out = {MARKER: name_of(script)}
    out.update((k, v) for k, v in data.items() if k != MARKER)
    return out


def emit(files, script, argv=None):
    """Writes each of `files` ({path: text}) or, with --check, only compares them and exits 1
    naming the stale ones."""
    argv = sys.argv[1:] if argv is None else argv
    check = "--check" in argv
    stale = []
    for path, text in files.items():
        path = pathlib.Path(path)
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path.relative_to(ROOT).as_posix())
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        print("wrote", path.relative_to(ROOT).as_posix())
    if stale:
        sys.exit("out of date: %s: run python3 %s" % (", ".join(stale), name_of(script)))
