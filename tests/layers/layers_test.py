#!/usr/bin/env python3
"""The folders of src/ are layers: a file includes headers of its own layer and of the layers below
it, never of one above, and no two folders include each other. Only platform/ and the backends
(and the programs in apps/) may include the operating system's or a windowing library's headers or
test which operating system they are built for.

Usage: layers_test.py SOURCE_DIR"""
import pathlib
import re
import sys

# Lowest first. The two backends stand side by side: neither may include the other.
LAYERS = ["platform", "scene", "weather", "sound", "engine", "config", "host", "authoring", "backends"]
SYSTEM_HEADERS = re.compile(r"^(windows|winuser|commctrl|mmsystem|dsound|process|io|direct|unistd|fcntl|dlfcn|pwd|"
                            r"sys/.*|SDL.*|gtk/.*|gdk/.*|glib.*|X11/.*)\.h$")
OS_TEST = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|_MSC_VER|__MINGW32__)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path: pathlib.Path, src: pathlib.Path):
    """(layer index, folder name) of a file under src/."""
    parts = path.relative_to(src).parts
    folder = parts[0]
    if folder == "backends":
        return LAYERS.index("backends"), "backends/" + parts[1]
    return LAYERS.index(folder), folder


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    src = root / "src"
    faults = []
    edges = set()
    for path in sorted(list(src.rglob("*.h")) + list(src.rglob("*.cpp"))):
        index, folder = layer_of(path, src)
        low_level = folder == "platform" or folder.startswith("backends/")
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            where = f"{path.relative_to(root)}:{number}"
            if OS_TEST.match(line) and not low_level:
                faults.append(f"{where}: tests the operating system outside platform/ and the backends")
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            if kind == "<":
                if SYSTEM_HEADERS.match(header) and not low_level:
                    faults.append(f"{where}: includes the system header <{header}> outside platform/ and the backends")
                continue
            target = src / header
            if not target.exists():
                faults.append(f"{where}: includes \"{header}\", which is no header under src/")
                continue
            their_index, their_folder = layer_of(target, src)
            if their_folder != folder:
                edges.add((folder, their_folder))
            if their_index > index:
                faults.append(f"{where}: {folder}/ includes \"{header}\" from {their_folder}/, a layer above it")
            elif their_index == index and their_folder != folder:
                faults.append(f"{where}: {folder}/ includes \"{header}\" from its sibling {their_folder}/")
    for a, b in sorted(edges):
        if (b, a) in edges and a < b:
            faults.append(f"{a}/ and {b}/ include each other")
    for fault in faults:
        print("FAIL:", fault)
    print(f"{0 if faults else 1} passed, {1 if faults else 0} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
