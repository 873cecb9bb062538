#!/usr/bin/env python3
"""Keeps the engine and the game free of calls only a desktop has, so a phone build
compiles and behaves: X11 and GLX, the CLI library, xdg-open and the other ways of starting
programs, and paths of a desktop's file-system layout. Only app/ (the desktop command) and
the platform backends (engine/platform, and the sanitizer-only driver pins) may use them.

    tools/check_portability.py [REPOSITORY]    exits 1 and lists each use it finds
"""
import pathlib
import re
import sys

CHECKED = ("engine", "game")
ALLOWED = ("engine/platform/", "engine/render/driver_leaks.cpp")

RULES = [
    (r"#\s*include\s*[<\"](X11|GL/glx)", "X11 or GLX: a desktop window system"),
    (r"\bglX[A-Z]|\bGLX_", "GLX: a desktop window system"),
    (r"#\s*include\s*[<\"]CLI/", "the command-line library belongs in app/"),
    (r"xdg-open|xdg-", "a desktop's URL and folder helpers"),
    (r"XDG_[A-Z_]+|getenv\(\s*\"HOME\"", "a desktop's folder variables: use the platform's data folder"),
    (r"\bposix_spawn|\bfork\s*\(|\bexec[lv]p?\s*\(|\bpopen\s*\(|\bsystem\s*\(", "starting programs"),
    (r"\"/(usr|etc|opt|tmp|home|proc)/", "a path of a desktop's file-system layout"),
    (r"\.local/share", "a path of a desktop's file-system layout"),
]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = []
    for folder in CHECKED:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(root).as_posix()
            if rel.startswith(ALLOWED):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                code = line.split("//", 1)[0]
                for pattern, why in RULES:
                    if re.search(pattern, code):
                        found.append(f"{rel}:{number}: {why}: {line.strip()}")
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} desktop-only uses outside app/ and engine/platform/", file=sys.stderr)
        return 1
    print("no desktop-only calls outside app/ and engine/platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
