#!/usr/bin/env python3
"""docs.py -- the documents name only what the tree has, and the tree's settings and scripts are documented.

Every Markdown file git tracks is read, and these must hold:
  - a relative link leads to a tracked file or folder, and its #anchor into a Markdown file to a heading there
  - every `scripts/NAME` exists; every `--preset NAME`, and every name in a table of presets, is a preset of
    CMakePresets.json; every -DPELMORA_* and every PELMORA_* in a table of options is a CMake option or cache
    entry; every ctest label given to -L or -LE, or listed after "labels", is one some test carries; every
    PELMORA_* name mentioned appears in the tree outside the documents
  - every PELMORA_* name that CMake, a script or a test reads from the environment is in CONTRIBUTING.md, and
    every script under scripts/ in its table of scripts
  - README.md and debian/control describe the game in the words of packaging/description, from which the other
    descriptions of it are made at configure time
  - no document holds the results of a run (counts of tests passed, failed or skipped, how long a run took, the
    commit or the date it ran on), except the block scripts/bench --docs writes, whose commit must be in the
    history with no change to the programs or the benchmarks since
  - each row of the README's "Tested on" names a system .ci/run runs, and only what it runs there
Each stale mention is printed as FILE:LINE: what; the exit status is then 1. Outside a git checkout it skips (77).
Usage: docs.py SOURCE_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

SKIP = 77

# The block scripts/bench --docs writes, and what it measures: a change to any of these since the commit the
# block names makes its figures stale.
BENCH_BLOCK = re.compile(r"<!-- from here to the end marker, scripts/bench --docs writes what it measured -->"
                         r".*?<!-- end of what scripts/bench --docs writes -->", re.S)
MEASURED = ["game", "demo", "compat", "bench", "scripts/bench"]

# What a run's results look like in prose: they belong in CI's output and in the generated block, not in a document.
RUN_FIGURES = [
    (r"\b\d+ ?/ ?\d+ ?/ ?\d+\b", "a count of tests passed/failed/skipped"),
    (r"\b\d+%? (?:tests? )?(?:passed|failed|skipped)\b", "a count of tests passed, failed or skipped"),
    (r"\b(?:took|passed in|failed in|ran in|finished in|ended in|in all)\s+(?:about |some |~)?\d[\d,.]*\s*"
     r"(?:s|ms|min|minutes?|seconds?|h|hours?)\b", "how long a run took"),
    (r"\bcommits? `?[0-9a-f]{7,40}\b", "the commit a run measured"),
    (r"\b20\d\d-[01]\d-[0-3]\d\b", "the date of a run"),
    (r"\b(?:last|latest|previous) (?:full )?(?:run|result|figures)\b", "the results of a run"),
]

# The README's "Tested on": what each word of its last column asks of .ci/run on that system.
RELEASES = {"12": "bookworm", "13": "trixie", "unstable": "sid"}
PROCESSORS = {"x86-64": "amd64", "arm64": "arm64"}
LEGS = {"release": None, "sanitizers": "sanitizers", "desktops": "desktops", "windows under wine": "windows",
        "checks": "checks"}


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def blank(match):
    """The match replaced by blanks, newlines kept, so offsets and line numbers stay."""
    return re.sub(r"[^\n]", " ", match.group(0))


def without_blocks(text):
    """Fenced code blocks blanked out."""
    return re.sub(r"^ *```.*?^ *```[^\n]*$", blank, text, flags=re.M | re.S)


def without_code(text):
    """Fenced blocks and inline code blanked out: a link is only a link in running text."""
    return re.sub(r"`[^`\n]*`", blank, without_blocks(text))


def anchor(heading):
    """GitHub's anchor for a heading: lower case, links reduced to their text, punctuation dropped, blanks to '-'."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(text):
    found = set()
    for match in re.finditer(r"^#{1,6}[ \t]+(.*?)[ \t#]*$", without_blocks(text), flags=re.M):
        name = anchor(match.group(1))
        repeat, unique = 0, name
        while unique in found:
            repeat += 1
            unique = f"{name}-{repeat}"
        found.add(unique)
    return found


def tables(text):
    """Every table as (line of its header, first cells of its rows, the heading it stands under)."""
    result = []
    heading = ""
    rows = []
    start = 0
    lines = text.split("\n") + [""]
    for number, line in enumerate(lines, 1):
        if line.startswith("|"):
            if not rows:
                start = number
            rows.append(line.strip("|").split("|")[0].strip())
            continue
        if len(rows) > 2:
            result.append((start, rows[0], rows[2:], heading))
        rows = []
        if re.match(r"#{1,6} ", line):
            heading = line
    return result


class Tree:
    def __init__(self, root):
        self.root = root
        listing = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, text=True, check=True)
        self.files = [name for name in listing.stdout.split("\0") if name]
        self.paths = set(self.files)
        for name in self.files:
            parts = name.split("/")
            self.paths.update("/".join(parts[:i]) for i in range(1, len(parts)))
        self.documents = [name for name in self.files if name.endswith(".md")]
        self.texts = {name: self.read(name) for name in self.files if self.is_text(name)}

    def is_text(self, name):
        return not re.search(r"\.(png|svg|ico|ttf|gz|zip|deb)$", name) and os.path.isfile(self.path(name))

    def path(self, name):
        return os.path.join(self.root, name)

    def read(self, name):
        with open(self.path(name), encoding="utf-8", errors="replace") as file:
            return file.read()

    def cmake_sources(self):
        return [name for name in self.texts if re.search(r"(^|/)CMakeLists\.txt$|\.cmake$|^CMakePresets\.json$", name)]

    def shell_sources(self):
        return [name for name in self.texts
                if name.startswith("scripts/") or name.endswith(".sh") or name == ".ci/run"]

    def program_sources(self):
        return [name for name in self.texts if re.search(r"\.(cpp|h)$", name)]

    def presets(self):
        presets = json.loads(self.texts["CMakePresets.json"])
        return {preset["name"] for kind, entries in presets.items() if kind.endswith("Presets")
                for preset in entries if not preset.get("hidden")}

    def labels(self):
        labels = set()
        for name in self.cmake_sources():
            for match in re.finditer(r"\bLABELS\s+\"?([^\s\")]+)", self.texts[name]):
                labels.update(match.group(1).split(";"))
        return labels

    def cache_entries(self):
        """The PELMORA_* names a configure takes with -D: options, cache variables, the tools it looks for."""
        entries = set()
        for name in self.cmake_sources():
            text = self.texts[name]
            entries.update(re.findall(r"\b(?:option|find_(?:program|file|library|path))\(\s*(PELMORA_\w+)", text))
            entries.update(re.findall(r"\bset\(\s*(PELMORA_\w+)\s[^)]*?\bCACHE\b", text))
        presets = json.loads(self.texts["CMakePresets.json"])
        for preset in presets.get("configurePresets", []):
            entries.update(name for name in preset.get("cacheVariables", {}) if name.startswith("PELMORA_"))
        return entries

    def names_in(self, sources):
        return {found for name in sources for found in re.findall(r"\bPELMORA_[A-Z0-9_]*[A-Z0-9]\b", self.texts[name])}

    def environment_reads(self):
        """(file, line, name) for every PELMORA_* name read from the environment."""
        # A CMake file's ${PELMORA_...} is one of its own variables; only $ENV{...} is the environment.
        patterns = [(self.cmake_sources(), r"\$(?:ENV|env)\{(PELMORA_\w+)\}"),
                    (self.shell_sources(), r"\$\{?(PELMORA_[A-Z0-9_]*[A-Z0-9])\b"),
                    (self.program_sources(), r"\b(?:getenv|FromEnvironment)\(\s*\"(PELMORA_\w+)\"")]
        reads = []
        for sources, pattern in patterns:
            for name in sources:
                text = self.texts[name]
                for match in re.finditer(pattern, text):
                    reads.append((name, line_of(text, match.start()), match.group(1)))
        return reads


class Matrix:
    """What .ci/run runs: the machine's own scripts/test and each scripts/systems run, with the legs left out."""

    def __init__(self, text):
        self.machine = None
        self.machine_leaves_out = None
        self.systems = {}  # "release:arch" -> legs left out, or None for the archive alone
        self.archives = False
        self.sources = set()
        self.packages = set()  # "release:arch" that scripts/package builds and tests
        lines = [line for line in text.split("\n") if not line.lstrip().startswith("#")]
        code = "\n".join(re.sub(r"\"[^\"]*\"|'[^']*'", '""', line) for line in lines)
        for line in lines:
            found = re.match(r"\s*ci_machine=(\S+)", line)
            if found:
                self.machine = found.group(1)
            for name in ("PELMORA_SFML_SOURCE", "PELMORA_SFML3_SOURCE"):
                if re.search(rf"export {name}=", line):
                    self.sources.add(name)
        self.archives = bool(re.search(r"\bscripts/linux-archives\b", code)) and "PELMORA_SYSTEMS_ARCHIVES=" in text
        for raw, line in zip(lines, code.split("\n")):
            leaves = re.search(r"PELMORA_TEST_LEAVE_OUT=(\"[^\"]*\"|\S+)", raw)
            leave_out = set(leaves.group(1).strip('"').split()) if leaves else set()
            if re.search(r"\bscripts/test\b", line):
                self.machine_leaves_out = leave_out
            found = re.search(r"\bscripts/package\b(.*)", line)
            if found:
                named = [word for word in re.findall(r"\b([a-z]+)\b", found.group(1)) if word in RELEASES.values()]
                for release in named or RELEASES.values():
                    self.packages.add(release + ":amd64")
                # The cross build for arm64 is made on Debian 13.
                if "trixie" in (named or RELEASES.values()):
                    self.packages.add("trixie:arm64")
            found = re.search(r"\bscripts/systems\b(.*)", line)
            if found:
                for system in re.findall(r"\b([a-z]+(?::[a-z0-9]+)?)\b", found.group(1)):
                    if system.split(":")[0] in RELEASES.values():
                        name = system if ":" in system else system + ":amd64"
                        self.systems[name] = None if "--archive-only" in found.group(1) else leave_out

    def missing(self, system, machine, item):
        """Why .ci/run does not run ITEM on SYSTEM ("release:arch"), or None when it does."""
        if item == "package":
            return None if system in self.packages else f"CI's scripts/package does not build {system}"
        if item == "linux archive":
            if not self.archives:
                return "CI makes no Linux archives, or plays none"
            return None if system in self.systems else f"CI plays no Linux archive in {system}"
        if machine:
            if self.machine != system:
                return f"CI's machine is {self.machine} (ci_machine in .ci/run), not {system}"
            if item == "play":
                return "CI does not play on its own machine"
            leaves_out = self.machine_leaves_out
            if leaves_out is None:
                return "CI runs no scripts/test on its own machine"
        else:
            if system not in self.systems:
                return f"CI runs no scripts/systems {system}"
            leaves_out = self.systems[system]
            if leaves_out is None:
                return f"CI plays only the Linux archive in {system}"
            if item == "play":
                return None
        leg = LEGS.get(item, item)
        if leg is not None and leg in leaves_out:
            return f"CI leaves the {leg} leg out there (PELMORA_TEST_LEAVE_OUT)"
        if leg == "windows" and "PELMORA_SFML_SOURCE" not in self.sources:
            return "CI gives no copy of SFML 2.6.2's source, which the Windows leg builds"
        if leg == "sfml3" and "PELMORA_SFML3_SOURCE" not in self.sources:
            return "CI gives no copy of SFML 3's source"
        if leg == "source" and "PELMORA_SFML_SOURCE" not in self.sources:
            return "CI gives no copy of SFML 2.6.2's source"
        return None


def tested_on(readme, matrix):
    """(line, what) for each row of the README's "Tested on" that claims more than .ci/run runs."""
    faults = []
    for start, header, _, heading in tables(readme):
        if not heading.startswith("## Tested on"):
            continue
        lines = readme.split("\n")
        for number in range(start + 2, len(lines) + 1):
            line = lines[number - 1]
            if not line.startswith("|"):
                break
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) != 4:
                faults.append((number, "a row of \"Tested on\" needs four cells: system, processor, SFML, what CI runs"))
                continue
            system_cell, processor_cell, sfml_cell, runs_cell = cells
            found = re.fullmatch(r"Debian (\w+)(, CI's own machine)?", system_cell)
            release = RELEASES.get(found.group(1)) if found else None
            if not release:
                faults.append((number, f"\"{system_cell}\": not a Debian release CI knows ({', '.join(RELEASES)})"))
                continue
            processor = PROCESSORS.get(processor_cell.split(",")[0].strip())
            if not processor:
                faults.append((number, f"\"{processor_cell}\": not a processor CI runs ({', '.join(PROCESSORS)})"))
                continue
            system = f"{release}:{processor}"
            machine = bool(found.group(2))
            items = [item.strip() for item in re.split(r"[,;]", runs_cell) if item.strip()]
            for version in re.findall(r"\b(\d)\.[\d.]+ built from source", sfml_cell):
                items.append("sfml3" if version == "3" else "source")
            for item in items:
                if item.lower() not in LEGS and item.lower() not in ("play", "linux archive", "package", "sfml3", "source"):
                    faults.append((number, f"\"{item}\": not a part of CI (play, {', '.join(LEGS)}, linux archive, package)"))
                    continue
                why = matrix.missing(system, machine, item.lower())
                if why:
                    faults.append((number, f"{system_cell}, {processor_cell}: \"{item}\": {why}"))
    return faults


def stale_block(root, document, text):
    """(line, what) when the generated block's figures are older than what they measured."""
    faults = []
    for block in BENCH_BLOCK.finditer(text):
        line = line_of(text, block.start())
        found = re.search(r"\bat commit ([0-9a-f]{7,40})\b", block.group(0))
        if not found:
            faults.append((line, "the block scripts/bench --docs writes names no commit: run scripts/bench --docs"))
            continue
        commit = found.group(1)
        known = subprocess.run(["git", "-C", root, "merge-base", "--is-ancestor", commit, "HEAD"], capture_output=True)
        shallow = subprocess.run(["git", "-C", root, "rev-parse", "--is-shallow-repository"], capture_output=True,
                                 text=True).stdout.strip() == "true"
        if known.returncode != 0 and shallow:
            print(f"{document}:{line}: not checked: this shallow clone may not have the benchmarks' commit {commit}")
            continue
        if known.returncode != 0:
            faults.append((line, f"the benchmarks' commit {commit} is not in this checkout's history: "
                                 "run scripts/bench --docs"))
            continue
        changed = subprocess.run(["git", "-C", root, "diff", "--name-only", commit, "HEAD", "--", *MEASURED],
                                 capture_output=True, text=True, check=True).stdout.split()
        if changed:
            faults.append((line, f"the figures measured commit {commit}, and {', '.join(changed[:3])}"
                                 f"{' and more' if len(changed) > 3 else ''} changed since: run scripts/bench --docs"))
    return faults


def main():
    if len(sys.argv) != 2:
        print("usage: docs.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = os.path.realpath(sys.argv[1])
    if not shutil.which("git"):
        print("SKIP: git is not installed: the documents are the files git tracks")
        return SKIP
    top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    if top.returncode != 0 or os.path.realpath(top.stdout.strip()) != root:
        print(f"SKIP: {root} is not the top of a git checkout: the documents are the files git tracks")
        return SKIP
    tree = Tree(root)
    presets = tree.presets()
    labels = tree.labels()
    outside_documents = tree.names_in([name for name in tree.texts if not name.endswith(".md")])
    options = tree.cache_entries()
    checked = 0
    stale = []

    def check(ok, document, line, what):
        nonlocal checked
        checked += 1
        if not ok:
            stale.append((document, line, what))

    for document in tree.documents:
        text = tree.texts[document]
        folder = os.path.dirname(document)
        prose = without_code(text)

        for match in re.finditer(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)", prose):
            target = match.group(1)
            line = line_of(text, match.start())
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue
            path, _, fragment = target.partition("#")
            resolved = os.path.normpath(os.path.join(folder, path)) if path else document
            exists = resolved in tree.paths
            check(exists, document, line, f"link to {target}: no {resolved} in the tree")
            if exists and fragment and resolved.endswith(".md"):
                check(fragment in anchors(tree.texts[resolved]), document, line,
                      f"link to {target}: no heading in {resolved} has the anchor #{fragment}")

        for match in re.finditer(r"(?<![\w./-])scripts/([\w.-]+(?:/[\w.-]+)*)", text):
            name = "scripts/" + match.group(1).rstrip(".")
            if re.fullmatch(r"[A-Z]+", match.group(1)):
                continue  # a placeholder, as in "Usage: scripts/NAME"
            check(name in tree.paths, document, line_of(text, match.start()), f"{name} does not exist")

        for match in re.finditer(r"--preset[ =]([A-Za-z][\w-]*)", text):
            check(match.group(1) in presets, document, line_of(text, match.start()),
                  f"--preset {match.group(1)}: no such preset in CMakePresets.json")

        for match in re.finditer(r"-D(PELMORA_\w+)", text):
            check(match.group(1) in options, document, line_of(text, match.start()),
                  f"-D{match.group(1)}: no such CMake option or cache entry")

        for match in re.finditer(r"\bctest\b[^\n`]*", text):
            for option in re.finditer(r"\s-LE?\s+('[^']*'|\"[^\"]*\"|\S+)", match.group(0)):
                for label in re.findall(r"[A-Za-z][\w-]*", option.group(1)):
                    check(label in labels, document, line_of(text, match.start()),
                          f"ctest label {label}: no test carries it")
        for match in re.finditer(r"\blabels:?\s+((?:`[\w-]+`[,\s]*(?:and\s+|or\s+)?)+)", text):
            for label in re.findall(r"`([\w-]+)`", match.group(1)):
                check(label in labels, document, line_of(text, match.start()),
                      f"ctest label {label}: no test carries it")

        for match in re.finditer(r"\bPELMORA_[A-Z0-9_]*[A-Z0-9]\b", text):
            check(match.group(0) in outside_documents, document, line_of(text, match.start()),
                  f"{match.group(0)}: nothing in the tree outside the documents names it")

        for start, header, cells, heading in tables(text):
            if header == "preset":
                for cell in cells:
                    for name in re.findall(r"`([\w-]+)`", cell):
                        check(name in presets, document, start, f"preset {name}: not in CMakePresets.json")
            if "option" in heading.lower():
                for cell in cells:
                    for name in re.findall(r"\bPELMORA_\w+", cell):
                        check(name in options, document, start, f"option {name}: no such CMake option or cache entry")

    guide = "CONTRIBUTING.md"
    guide_text = tree.texts.get(guide, "")
    for source, line, name in tree.environment_reads():
        check(re.search(rf"\b{name}\b", guide_text) is not None, source, line,
              f"{name} is read from the environment but {guide} does not list it")

    script_tables = [(start, cells) for start, header, cells, _ in tables(guide_text) if header == "script"]
    listed = {name for _, cells in script_tables for cell in cells for name in re.findall(r"scripts/([\w.-]+)", cell)}
    table_line = script_tables[0][0] if script_tables else 1
    for name in sorted(tree.files):
        if re.fullmatch(r"scripts/[^/]+", name):
            check(name[len("scripts/"):] in listed, guide, table_line, f"{name} is missing from the table of scripts")

    for document in tree.documents:
        text = tree.texts[document]
        for line, what in stale_block(root, document, text):
            check(False, document, line, what)
        outside = BENCH_BLOCK.sub(blank, text)
        for pattern, what in RUN_FIGURES:
            for match in re.finditer(pattern, outside):
                check(False, document, line_of(text, match.start()),
                      f"\"{match.group(0)}\" looks like {what}: a run's results belong in CI's output")

    if "README.md" in tree.texts and ".ci/run" in tree.texts:
        for line, what in tested_on(tree.texts["README.md"], Matrix(tree.texts[".ci/run"])):
            check(False, "README.md", line, what)

    description = tree.texts.get("packaging/description")
    if description is not None and "README.md" in tree.texts:
        readme = " ".join(tree.texts["README.md"].split())
        for paragraph in description.split("\n", 1)[1].strip().split("\n\n"):
            words = " ".join(paragraph.split())
            check(words in readme, "README.md", 1,
                  f"does not describe the game in the words of packaging/description: \"{words[:60]}...\"")
    control = tree.texts.get("debian/control")
    if description is not None and control is not None:
        # The source package's control file is read as it stands, so it carries a copy: the same words.
        found = re.search(r"^Description: (.*)\n((?: .*\n?)*)", control, flags=re.M)
        synopsis, body = (found.group(1), found.group(2)) if found else ("", "")
        body = " ".join(line.strip() for line in body.split("\n") if line.strip() != ".")
        first, rest = description.split("\n", 1)
        check(synopsis == first[:1].lower() + first[1:], "debian/control", line_of(control, found.start()) if found else 1,
              f"the synopsis is not packaging/description's first line: \"{synopsis}\"")
        for paragraph in rest.strip().split("\n\n"):
            words = " ".join(paragraph.split())
            check(words in " ".join(body.split()), "debian/control", line_of(control, found.start()) if found else 1,
                  f"does not describe the game in the words of packaging/description: \"{words[:60]}...\"")

    for document, line, what in sorted(stale, key=lambda entry: entry[:2]):
        print(f"{document}:{line}: {what}")
    print(f"{checked} mentions checked in {len(tree.documents)} documents, {len(stale)} stale")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
