#!/usr/bin/env python3
"""docs_faults.py -- docs.py passes on the tree and fails on each kind of stale document it is there to catch.

A scratch repository is made of the tree's tracked files, as they are, with the benchmark block naming its own
commit; docs.py must pass there. Then each case below makes one fault in a fresh clone of it, and docs.py must
fail, naming the fault. Outside a git checkout it skips (77).
Usage: docs_faults.py SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
GIT = ["git", "-c", "user.name=lint", "-c", "user.email=lint@pelmora.invalid", "-c", "commit.gpgsign=false"]


def git(folder, *arguments):
    return subprocess.run(GIT + ["-C", folder, *arguments], capture_output=True, text=True, check=True).stdout.strip()


def edit(folder, name, change):
    path = os.path.join(folder, name)
    with open(path, encoding="utf-8") as file:
        text = file.read()
    changed = change(text)
    assert changed != text, f"the case changed nothing in {name}"
    with open(path, "w", encoding="utf-8") as file:
        file.write(changed)


def append(line):
    return lambda text: text + "\n" + line + "\n"


def replace(old, new):
    return lambda text: text.replace(old, new, 1)


def name_commit(commit):
    """The benchmark block made to name COMMIT, as scripts/bench --docs writes it."""
    def change(text):
        begin = "<!-- from here to the end marker, scripts/bench --docs writes what it measured -->"
        head, rest = text.split(begin)
        body, end = rest.split("<!-- end of what scripts/bench --docs writes -->")
        found = re.search(r"\bat commit [0-9a-f]+", body)
        body = (body.replace(found.group(0), f"at commit {commit}") if found
                else f"\nMeasured by `scripts/bench` at commit {commit}.\n")
        return head + begin + body + "<!-- end of what scripts/bench --docs writes -->" + end
    return change


ARM64_ROW = re.compile(r"^\| Debian 13 \| arm64[^\n]*$", re.M)
UNSTABLE_ROW = re.compile(r"^\| Debian unstable \|[^\n]*$", re.M)

# (what the fault is, the file, the change, whether to commit it, what docs.py must say)
CASES = [
    ("a pass/fail/skip count pasted into CONTRIBUTING", "CONTRIBUTING.md",
     append("The last full run: 142/0/4 on Debian 12."), False, "a count of tests passed/failed/skipped"),
    ("a count of failed tests in a sentence", "docs/reliability.md",
     append("In that run 2 tests failed."), False, "a count of tests passed, failed or skipped"),
    ("how long CI took", "CONTRIBUTING.md", append("CI took 49 minutes."), False, "how long a run took"),
    ("the commit a run passed on", "README.md", append("Passed at commit 4443689."), False,
     "the commit a run measured"),
    ("a system CI does not run in the README's Tested on", "README.md",
     lambda text: ARM64_ROW.sub(lambda row: row.group(0) + "\n| Debian 12 | arm64, emulated | 2.5.1 (Debian's) | "
                                "play; Release |", text), False, "CI runs no scripts/systems bookworm:arm64"),
    ("a leg CI leaves out there", "README.md",
     lambda text: UNSTABLE_ROW.sub(lambda row: row.group(0).replace("Release,", "Release, desktops,"), text),
     False, "CI leaves the desktops leg out there"),
    ("a leg CI does not have", "README.md",
     lambda text: ARM64_ROW.sub(lambda row: row.group(0).replace("package;", "package, fuzzing;"), text),
     False, "\"fuzzing\": not a part of CI"),
    ("a package CI does not build", "README.md",
     lambda text: ARM64_ROW.sub(lambda row: row.group(0) + "\n| Debian 12 | arm64, cross-built | 2.5.1 (Debian's) | "
                                "package |", text), False, "CI's scripts/package does not build bookworm:arm64"),
    ("the source package describing the game in other words", "debian/control",
     replace("the bottom without touching yours", "the bottom without hitting yours"), False,
     "does not describe the game in the words of packaging/description"),
    ("the game changed since the benchmark block's commit", "game/main.cpp",
     append("// a change the benchmarks have not measured"), True, "changed since: run scripts/bench --docs"),
    ("a benchmark block naming a commit this history lacks", "docs/performance.md",
     name_commit("0123456"), False, "is not in this checkout's history"),
]


def docs(folder):
    return subprocess.run([sys.executable, os.path.join(HERE, "docs.py"), folder], capture_output=True, text=True)


def main():
    if len(sys.argv) != 2:
        print("usage: docs_faults.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = os.path.realpath(sys.argv[1])
    if not shutil.which("git") or subprocess.run(["git", "-C", root, "rev-parse"], capture_output=True).returncode:
        print(f"SKIP: {root} is not a git checkout: the documents are the files git tracks")
        return SKIP
    files = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, text=True,
                           check=True).stdout.split("\0")
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        base = os.path.join(scratch, "base")
        for name in filter(None, files):
            if os.path.lexists(os.path.join(root, name)):
                os.makedirs(os.path.dirname(os.path.join(base, name)), exist_ok=True)
                shutil.copy2(os.path.join(root, name), os.path.join(base, name), follow_symlinks=False)
        git(base, "init", "-q")
        git(base, "add", "-A")
        git(base, "commit", "-q", "-m", "the tree")
        edit(base, "docs/performance.md", name_commit(git(base, "rev-parse", "--short", "HEAD")))
        git(base, "commit", "-q", "-am", "its figures")
        clean = docs(base)
        if clean.returncode != 0:
            print(f"FAIL: the tree itself: docs.py exits {clean.returncode}\n{clean.stdout}{clean.stderr}")
            failures += 1
        for number, (what, name, change, commit, expected) in enumerate(CASES):
            case = os.path.join(scratch, f"case{number}")
            git(scratch, "clone", "-q", base, case)
            edit(case, name, change)
            if commit:
                git(case, "commit", "-q", "-am", what)
            result = docs(case)
            if result.returncode == 1 and expected in result.stdout:
                print(f"caught: {what}")
            else:
                print(f"FAIL: {what}: docs.py exits {result.returncode}, expected 1 and \"{expected}\"\n"
                      f"{result.stdout}{result.stderr}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
