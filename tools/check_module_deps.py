#!/usr/bin/env python3
"""Keeps each module's declared dependencies (the DEPS of its busway_module line) equal to
the modules its sources include. A missing one links only by luck, through another
module's closure; a stale one hides the real layering from whoever reads the CMake files.

    tools/check_module_deps.py [REPOSITORY]    exits 1 and lists each difference
"""
import pathlib
import re
import sys

MODULE_CALL = re.compile(r"busway_module\(\s*(\w+)(.*?)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:engine|game)/[^"]+)"', re.M)


SET_VAR = re.compile(r"\b(?:set\(|list\(APPEND\s+)(\w+)(.*?)\)", re.S)


def declared_modules(cmake_text):
    """(name, set of declared module deps) of the busway_module call in a CMakeLists.
    Variables the file sets or appends to (the renderer's optional input module) are
    expanded with everything they may hold."""
    match = MODULE_CALL.search(cmake_text)
    if not match:
        return None, set()
    variables = {}
    for var, values in SET_VAR.findall(cmake_text):
        variables.setdefault(var, []).extend(values.split())
    args = []
    for arg in match.group(2).split():
        ref = re.fullmatch(r"\$\{(\w+)\}", arg)
        args.extend(variables.get(ref.group(1), []) if ref else [arg])
    deps = args[args.index("DEPS") + 1:] if "DEPS" in args else []
    # Only modules count: libraries (PkgConfig::..., glm::glm) and variables are not checked.
    return match.group(1), {d for d in deps if re.fullmatch(r"(engine|game)_[a-z_]+", d)}


def modules(root):
    """{folder relative to root: (module name, declared deps, CMakeLists path)}."""
    found = {}
    for cmake in sorted(root.glob("engine/**/CMakeLists.txt")) + sorted(root.glob("game/**/CMakeLists.txt")):
        name, declared = declared_modules(cmake.read_text())
        if name is not None:
            found[cmake.parent.relative_to(root).as_posix()] = (name, declared, cmake.relative_to(root))
    return found


def owner(path, folders):
    """The module whose folder holds `path` most closely (game/sound/clips before game/sound)."""
    parts = path.split("/")[:-1]
    while parts:
        folder = "/".join(parts)
        if folder in folders:
            return folder
        parts.pop()
    return None


def check(root):
    folders = modules(root)
    used = {folder: set() for folder in folders}
    for source in sorted(root.glob("engine/**/*")) + sorted(root.glob("game/**/*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        home = owner(source.relative_to(root).as_posix(), folders)
        if home is None:
            continue
        for include in INCLUDE.findall(source.read_text()):
            target = owner(include, folders)
            if target is not None and target != home:
                used[home].add(folders[target][0])
    problems = []
    for folder, (name, declared, rel) in folders.items():
        for dep in sorted(used[folder] - declared):
            problems.append(f"{rel}: {name} includes {dep} but does not declare it")
        for dep in sorted(declared - used[folder]):
            problems.append(f"{rel}: {name} declares {dep} but includes nothing of it")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
