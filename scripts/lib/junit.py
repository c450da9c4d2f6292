#!/usr/bin/env python3
"""junit.py -- a leg's lines for scripts/test's summary, read from the JUnit file ctest wrote for it.

Usage: junit.py NAME SFML SECONDS JUNIT_FILE
Prints "NAME: N tests on SFML: P passed, F failed, S skipped (SECONDS s)", then each skipped test with the reason
it gave (a GoogleTest skip's message, or a script test's "SKIP: ..." line) and each failed test with how it failed.
Exits 1 if a test failed or none ran.
"""
import sys
import xml.etree.ElementTree as ElementTree


def skip_reason(output):
    """The line a skipped test gave as its reason: after GoogleTest's "FILE:LINE: Skipped", or a script's SKIP line."""
    lines = [line for line in output.splitlines() if line.strip()]
    for number, line in enumerate(lines):
        if line.startswith("SKIP: "):
            return line[len("SKIP: "):]
        if line.endswith(": Skipped") and number + 1 < len(lines) and not lines[number + 1].startswith("["):
            return lines[number + 1]
    return "(no reason given)"


def main():
    if len(sys.argv) != 5:
        print(__doc__.split("\n\n")[1].split("\n")[0], file=sys.stderr)
        return 2
    name, sfml, seconds, path = sys.argv[1:]
    try:
        cases = ElementTree.parse(path).getroot().findall("testcase")
    except (OSError, ElementTree.ParseError):
        cases = []
    if not cases:
        print(f"{name}: no tests ran on {sfml}")
        return 1
    skipped = [case for case in cases if case.find("skipped") is not None]
    # A test ctest did not run for another reason (its fixture failed, say) failed as surely as one that ran.
    failed = [case for case in cases if case.find("skipped") is None and case.get("status") != "run"]
    print(f"{name}: {len(cases)} tests on {sfml}: {len(cases) - len(failed) - len(skipped)} passed, {len(failed)} failed, "
          f"{len(skipped)} skipped ({seconds} s)")
    for case in skipped:
        print(f"  skipped {case.get('name')}: {skip_reason(case.findtext('system-out') or '')}")
    for case in failed:
        failure = case.find("failure")
        how = failure.get("message") if failure is not None else case.get("status")
        print(f"  failed {case.get('name')} ({how})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
