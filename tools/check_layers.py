#!/usr/bin/env python3
"""Checks the include graph of src/ against the floors of the program.

Floors, each using only those below it:
    platform <- common <- subsystems' logic <- subsystems' widgets <- app
A file is logic or widget by the list its CMake fragment puts it in (ZANTIX_CORE_SOURCES or
ZANTIX_GUI_SOURCES; ZANTIX_WINDOWS_SOURCES, the window module's, are widgets). Subsystem
folders may use one another's logic and widgets, but the folders must not include one another
in a circle. A controller includes no other controller and looks up no widget by its name.
Below app, nothing reaches the program-wide singletons through instance(): what a class needs
comes in through its constructor (the singletons' own files excepted).

Prints every fault and a summary; exits 1 when there is any.
    tools/check_layers.py [--summary] [SOURCE_DIR]
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

FLOORS = {"platform": 0, "common": 1, "app": 4}
SUBSYSTEM_LOGIC, SUBSYSTEM_WIDGETS = 2, 3
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIST_BLOCK = re.compile(r"list\s*\(\s*APPEND\s+(\w+)([^)]*)\)", re.DOTALL)
SINGLETON_CALL = re.compile(r"\b(?:Settings|UserPrompts)::instance\s*\(")
SINGLETON_HOMES = {"common/Settings.cpp", "common/Settings.h", "platform/UserPrompts.h",
                   "platform/UserPrompts.cpp", "platform/RealPrompts.cpp"}
FIND_CHILD_BY_NAME = re.compile(r"findChild(?:ren)?\s*<[^>]*>\s*\(\s*(?:QStringLiteral|QLatin1String|u?\")")


def source_kinds(root: Path) -> dict[str, str]:
    kinds = {}
    for fragment in (root / "src").rglob("*.cmake"):
        text = re.sub(r"#.*", "", fragment.read_text(encoding="utf-8"))
        for variable, body in LIST_BLOCK.findall(text):
            kind = {"ZANTIX_CORE_SOURCES": "logic", "ZANTIX_GUI_SOURCES": "widgets",
                    "ZANTIX_WINDOWS_SOURCES": "widgets"}.get(variable)
            for name in body.split():
                if kind and name.startswith("src/"):
                    kinds[name[len("src/"):]] = kind
    return kinds


def folder_of(path: str) -> str:
    return path.split("/", 1)[0]


def floor_of(path: str, kinds: dict[str, str]) -> int:
    folder = folder_of(path)
    if folder in FLOORS:
        return FLOORS[folder]
    return SUBSYSTEM_WIDGETS if kinds.get(path) == "widgets" else SUBSYSTEM_LOGIC


def is_controller(path: str) -> bool:
    return Path(path).stem.endswith("Controller")


def circles(edges: dict[str, set[str]]) -> list[list[str]]:
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(node: str) -> None:
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def main(argv: list[str]) -> int:
    args = [a for a in argv if not a.startswith("--")]
    summary_only = "--summary" in argv
    root = Path(args[0] if args else Path(__file__).resolve().parent.parent)
    src = root / "src"
    kinds = source_kinds(root)
    files = sorted(p.relative_to(src).as_posix() for p in src.rglob("*") if p.suffix in (".h", ".cpp"))

    faults: dict[str, list[str]] = defaultdict(list)
    folder_edges: dict[str, set[str]] = defaultdict(set)
    for path in files:
        text = (src / path).read_text(encoding="utf-8")
        for included in INCLUDE.findall(text):
            target = included
            if not (src / target).is_file():
                sibling = (Path(path).parent / included).as_posix()
                if not (src / sibling).is_file():
                    continue  # generated or outside src/
                target = sibling
            if folder_of(target) != folder_of(path):
                folder_edges[folder_of(path)].add(folder_of(target))
            if floor_of(target, kinds) > floor_of(path, kinds):
                faults["upward include"].append(f"{path} -> {target}")
            elif kinds.get(path) == "logic" and kinds.get(target) == "widgets":
                faults["upward include"].append(f"{path} -> {target} (logic includes widgets)")
            if is_controller(path) and is_controller(target) and Path(target).stem != Path(path).stem:
                faults["controller includes another controller"].append(f"{path} -> {target}")
        if folder_of(path) != "app" and path not in SINGLETON_HOMES:
            for line_number, line in enumerate(text.splitlines(), 1):
                if SINGLETON_CALL.search(line):
                    faults["singleton reached below app"].append(f"{path}:{line_number}")
        if is_controller(path):
            for line_number, line in enumerate(text.splitlines(), 1):
                if FIND_CHILD_BY_NAME.search(line):
                    faults["widget looked up by name in a controller"].append(f"{path}:{line_number}")

    for component in circles(folder_edges):
        faults["circle between folders"].append(" <-> ".join(component))

    for kind, lines in faults.items():
        if not summary_only:
            for line in lines:
                print(f"{kind}: {line}")
    names = ["upward include", "circle between folders", "controller includes another controller",
             "widget looked up by name in a controller", "singleton reached below app"]
    print("; ".join(f"{name}: {len(faults.get(name, []))}" for name in names))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
