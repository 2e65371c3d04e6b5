#!/usr/bin/env python3
"""Facts said once stay said once: this reads the sources and fails where one is written again.
- Weather kinds and play modes are named (WeatherKind, PlayMode), never bare numbers.
- The frame period is defined once (host/FramePacer.h).
- The show starts in one place (engine/ShowStart.cpp): nobody else hands an engine its project,
  prepares it and switches its weather.
- The package's entry layout is known to scene/uProjectExtractor alone: nobody else builds a
  package.
- The studio's page takes field numbers from the field table, never as literals.

Usage: one_owner_test.py SOURCE_DIR"""
import pathlib
import re
import sys

BARE_KIND = re.compile(r"\b(Kind|PlayMode)\s*(==|!=|<=|>=|<|>)\s*-?\d")
FRAME_PERIOD = re.compile(r"\bkFramePeriodMs\s*=")
ENGINE_START = re.compile(r"(->|\.)\s*(SetProject|EnableWeather)\s*\(")
BUILD_PACKAGE = re.compile(r"\bBuildPackage\s*\(")
PAGE_FIELD_LITERAL = re.compile(r"_studio_(set_)?(wave|weather|sound)\s*\(([^()]*,\s*)?\d+\s*[,)]")

ENGINE_START_OWNERS = {"src/engine/ShowStart.cpp", "src/engine/uAnimEngine.cpp", "src/engine/uAnimEngine.h"}
PACKAGE_OWNERS = {"src/scene/uProjectExtractor.cpp", "src/scene/uProjectExtractor.h"}
KIND_OWNERS = {"src/scene/uCommonConst.h"}


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    frame_periods = []
    sources = sorted(p for folder in ("src", "apps") for ext in ("*.h", "*.cpp") for p in (root / folder).rglob(ext))
    for path in sources:
        name = path.relative_to(root).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            code = line.split("//", 1)[0]
            where = f"{name}:{number}"
            if BARE_KIND.search(code) and name not in KIND_OWNERS:
                faults.append(f"{where}: a weather kind or play mode as a bare number (use WeatherKind / PlayMode)")
            if FRAME_PERIOD.search(code):
                frame_periods.append(where)
            if ENGINE_START.search(code) and name not in ENGINE_START_OWNERS:
                faults.append(f"{where}: starts an engine by hand (use StartShow in engine/ShowStart.h)")
            if BUILD_PACKAGE.search(code) and name not in PACKAGE_OWNERS:
                faults.append(f"{where}: builds a package by hand (use AppendScene in scene/uProjectExtractor.h)")
    if len(frame_periods) != 1:
        faults.append("the frame period is defined " + str(len(frame_periods)) + " times: " + ", ".join(frame_periods))
    for path in sorted((root / "apps" / "studio").rglob("*.js")):
        name = path.relative_to(root).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if PAGE_FIELD_LITERAL.search(line.split("//", 1)[0]):
                faults.append(f"{name}:{number}: a field number written by hand (take it from the field table)")
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files read, {len(faults)} facts said again")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
