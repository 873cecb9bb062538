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
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:engine|game)/[a-z_]+(?:/networks)?)/', re.M)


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


def module_of(include_dir):
    """engine/core -> engine_core; a module's sub-folders belong to it (game/ads/networks)."""
    top, name = include_dir.split("/")[:2]
    return f"{top}_{name}"


def check(root):
    problems = []
    for cmake in sorted(root.glob("*/*/CMakeLists.txt")):
        folder = cmake.parent
        if folder.parent.name not in ("engine", "game"):
            continue
        name, declared = declared_modules(cmake.read_text())
        if name is None:
            continue
        used = set()
        for source in folder.rglob("*"):
            if source.suffix in (".h", ".cpp"):
                used |= {module_of(d) for d in INCLUDE.findall(source.read_text())}
        used.discard(name)
        rel = cmake.relative_to(root)
        for dep in sorted(used - declared):
            problems.append(f"{rel}: {name} includes {dep} but does not declare it")
        for dep in sorted(declared - used):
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
