#!/usr/bin/env python3
"""Holds every include of src/ to the house's layers.

Each folder of src/ is one library (CMakeLists.txt's klok_library, or the programs' own files in
src/app/), and the folders are read in one order, values first. An include that names a file of
a later folder, or of a library that the including file's target does not link (directly or
through the libraries it links), is an error; so is a quoted include of a file that is not there,
and, in the layers below the hosts, any header that is not one of standard C++'s.

    include_layers.py [ROOT]        check the tree at ROOT (default: this checkout)
    include_layers.py --self-test   check that a planted include makes the check fail
"""

import os
import re
import shutil
import sys
import tempfile

# The reading order: a folder may include only itself and folders before it. The read-back of
# text from the page comes after the program, which never reads its own page back: only the
# hosts that show the page otherwise than as pixels link it.
LAYERS = ["values", "pixels", "machine", "model", "panels", "pictures", "graphs", "screens", "whatif",
          "program", "readback", "posix", "headless", "terminal", "window", "browser", "app"]
# Below the hosts the code is plain standard C++: no system or library header.
PORTABLE = set(LAYERS[:LAYERS.index("readback") + 1])
BUILD_FILES = ["CMakeLists.txt", "web/page.cmake"]

CALL = re.compile(r"\b(klok_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def read_targets(root):
    """The build's targets: their source files and the klok libraries they link."""
    sources, links = {}, {}
    for name in BUILD_FILES:
        path = os.path.join(root, name)
        if not os.path.exists(path):
            continue
        text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
        for call, args in CALL.findall(text):
            words = args.split()
            if not words:
                continue
            target, rest = words[0], words[1:]
            if call == "target_link_libraries":
                links.setdefault(target, set()).update(w for w in rest if w.startswith("klok_"))
            else:
                files = [w for w in rest if w.startswith("src/")]
                files += [o for w in rest for o in re.findall(r"\$<TARGET_OBJECTS:(\w+)>", w)]
                sources.setdefault(target, []).extend(files)
    # An executable made of another target's objects compiles that target's files.
    owner = {}
    for target, files in sources.items():
        for f in files:
            if f.startswith("src/"):
                owner.setdefault(f, set()).add(target)
    return sources, links, owner


def closure(target, links):
    seen, todo = set(), [target]
    while todo:
        t = todo.pop()
        if t in seen:
            continue
        seen.add(t)
        todo.extend(links.get(t, ()))
    return seen


def check(root):
    problems = []
    sources, links, owner = read_targets(root)
    # The library of each folder: the one klok_library whose sources are all there.
    folder_library = {}
    for target, files in sources.items():
        if not target.startswith("klok_"):
            continue
        for f in files:
            if not f.startswith("src/"):
                continue
            folder = f.split("/")[1]
            known = folder_library.setdefault(folder, target)
            if known != target and not f.startswith("src/app/"):
                problems.append(f"{f}: in {target}, but src/{folder}/ is {known}'s folder")
    src = os.path.join(root, "src")
    for folder in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, folder)) or not os.listdir(os.path.join(src, folder)):
            continue
        if folder not in LAYERS:
            problems.append(f"src/{folder}/: a folder that is no layer of the reading order")
            continue
        for name in sorted(os.listdir(os.path.join(src, folder))):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = f"src/{folder}/{name}"
            # A source file is checked against every target that compiles it; a header against
            # its folder's library.
            targets = owner.get(rel) or ({folder_library[folder]} if folder in folder_library else set())
            if not targets:
                problems.append(f"{rel}: no target of the build compiles it")
                continue
            text = open(os.path.join(src, folder, name), encoding="utf-8").read()
            for kind, included in INCLUDE.findall(text):
                line = text[:text.index(included)].count("\n") + 1
                where = f"{rel}:{line}: #include {kind}{included}{'>' if kind == '<' else kind}"
                if kind == "<":
                    if folder in PORTABLE and included.endswith(".h"):
                        problems.append(f"{where}: below the hosts only standard C++ headers are included")
                    continue
                to = included.split("/")[0]
                if to not in LAYERS or "/" not in included:
                    problems.append(f"{where}: names no folder of src/")
                    continue
                if not os.path.exists(os.path.join(src, included)):
                    problems.append(f"{where}: there is no such file")
                    continue
                if to == folder:
                    continue
                if LAYERS.index(to) > LAYERS.index(folder):
                    problems.append(f"{where}: src/{to}/ is a higher layer than src/{folder}/")
                    continue
                library = folder_library.get(to)
                for target in sorted(targets):
                    if library not in closure(target, links):
                        problems.append(f"{where}: {target} does not link {library}")
    return problems


def self_test(root):
    """A planted upward include and a planted include of an unlinked library are both found."""
    failures = 0
    plants = [("src/pixels/page.cpp", '#include "program/main_screen.h"\n', "higher layer"),
              ("src/values/numeric.cpp", '#include "pixels/page.h"\n', "higher layer"),
              ("src/program/run.cpp", '#include "readback/page_text.h"\n', "higher layer"),
              ("src/model/debt_model.cpp", '#include "panels/main_panels.h"\n', "higher layer"),
              ("src/terminal/terminal_host.cpp", '#include "window/window_host.h"\n', "higher layer"),
              ("src/window/window_host.cpp", '#include "headless/headless_host.h"\n', "does not link"),
              ("src/model/debt_model.cpp", "#include <unistd.h>\n", "standard C++"),
              ("src/screens/menu_screen.cpp", '#include "screens/no_such_screen.h"\n', "no such file")]
    for path, line, expected in plants:
        with tempfile.TemporaryDirectory() as scratch:
            for name in BUILD_FILES:
                if os.path.exists(os.path.join(root, name)):
                    os.makedirs(os.path.dirname(os.path.join(scratch, name)), exist_ok=True)
                    shutil.copy(os.path.join(root, name), os.path.join(scratch, name))
            shutil.copytree(os.path.join(root, "src"), os.path.join(scratch, "src"))
            with open(os.path.join(scratch, path), "a", encoding="utf-8") as f:
                f.write(line)
            found = [p for p in check(scratch) if p.startswith(path) and expected in p]
            if not found:
                print(f"self-test: {line.strip()} planted in {path} was not reported ({expected})")
                failures += 1
    print(f"{len(plants) - failures} passed, {failures} failed")
    return failures == 0


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if sys.argv[1:] == ["--self-test"]:
        return 0 if self_test(here) else 1
    root = sys.argv[1] if len(sys.argv) > 1 else here
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"include_layers: {len(problems)} include(s) against the layers")
        return 1
    print("include_layers: every include of src/ runs down the layers to a linked library")
    return 0


if __name__ == "__main__":
    sys.exit(main())
