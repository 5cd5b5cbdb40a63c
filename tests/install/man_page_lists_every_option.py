#!/usr/bin/env python3
"""Checks the man page against the program's own help: every subcommand that
`zorv --help` lists and every option that `zorv --help` and each
subcommand's --help list must appear in zorv.1, so that an option added to
the program without a word in the man page fails here.  Also renders the
page with `man -l` and fails on any warning groff gives.

    man_page_lists_every_option.py ZORV MAN_PAGE
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*)")


def help_text(zorv, *args):
    run = subprocess.run([zorv, *args, "--help"], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"FAIL: zorv {' '.join(args)} --help ended with {run.returncode}: {run.stderr}")
    return run.stdout


def listed_options(text):
    """The options of the help's option lines (an indented line that starts
    with "-")."""
    options = set()
    for line in text.splitlines():
        stripped = line.lstrip()
        if line != stripped and stripped.startswith("-"):
            options.update(OPTION.findall(stripped.split("  ")[0]))
    return options


def listed_subcommands(text):
    """The names under "Subcommands:", each on a line indented by two."""
    names = []
    inside = False
    for line in text.splitlines():
        if line.rstrip().endswith(":") and not line.startswith(" "):
            inside = line.startswith("Subcommands")
            continue
        match = re.match(r"^  ([a-z][a-z-]*)\b", line)
        if inside and match:
            names.append(match.group(1))
    return names


def man_words(path):
    with open(path, encoding="utf-8") as page:
        text = page.read()
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-")
    return set(re.findall(r"[A-Za-z0-9-]+", text))


def main():
    zorv, man_page = sys.argv[1], sys.argv[2]
    words = man_words(man_page)
    main_help = help_text(zorv)
    subcommands = listed_subcommands(main_help)
    if not subcommands:
        sys.exit("FAIL: zorv --help lists no subcommands")
    missing = []
    checked = 0
    for name in subcommands:
        checked += 1
        if name not in words:
            missing.append(f"subcommand {name}")
    for args, text in [((), main_help)] + [((name,), help_text(zorv, name)) for name in subcommands]:
        options = listed_options(text)
        if not options:
            sys.exit(f"FAIL: zorv {' '.join(args)} --help lists no options")
        for option in sorted(options):
            checked += 1
            if option not in words:
                missing.append(f"{' '.join(('zorv',) + args)} {option}")
    if missing:
        sys.exit("FAIL: the man page lacks " + ", ".join(missing))

    render = subprocess.run(["man", "--warnings", "-l", man_page], capture_output=True, text=True,
                            env=dict(os.environ, MANWIDTH="80"),
                            check=False)
    if render.returncode != 0 or render.stderr.strip() or "zorv score" not in render.stdout:
        sys.exit(f"FAIL: man -l does not render the page cleanly: {render.stderr}")
    print(f"man page: {checked} passed, 0 failed")


if __name__ == "__main__":
    main()
