#!/usr/bin/env python3
"""tools/join_shard_results.py on the results of the built zorv: the bundled
sample's reports for five examinees made once by one run, then again by
`--shard 1/2` and `--shard 2/2` into the same report folder (the first run's
moved away), so that joining the shards' JSON files, and their CSV files,
must give the one run's files byte for byte.  Then the files the join must
refuse, each with one line on standard error and nothing written.

Arguments: the zorv program, the sample examinee file, the join tool, a work
folder (emptied).
"""
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def main():
    zorv, sample, join_tool, work = sys.argv[1], sys.argv[2], sys.argv[3], Path(sys.argv[4])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    environment = dict(os.environ, ZORV_SETTINGS_DIR=str(work / "settings"))

    def score(*arguments, status=0):
        run = subprocess.run([zorv, "score", *map(str, arguments), "--quiet"],
                             capture_output=True, text=True, env=environment, timeout=600)
        if run.returncode != status:
            print(run.stderr)
            sys.exit(f"zorv score {' '.join(map(str, arguments))} ended with "
                     f"{run.returncode}, not {status}")
        return run

    def join(*files, output=None):
        arguments = [sys.executable, join_tool, *map(str, files)]
        if output is not None:
            arguments += ["-o", str(output)]
        return subprocess.run(arguments, capture_output=True, env=environment, timeout=600)

    # Five accepted examinees whose IDs occur once: with an ID that occurs
    # twice, which report becomes "ID - 1.doc" would hang on which shard
    # saves first.
    everything = json.loads(score(sample, "--json", "-").stdout)
    ids = [record["id"] for record in everything["records"] if record["accepted"]]
    chosen = [i for i in ids if ids.count(i) == 1][:5]
    check(len(chosen) == 5, f"five examinees with IDs of their own: {chosen}")
    select = ",".join(chosen)
    reports = work / "reports"

    reports.mkdir()
    score(sample, "--output", "save", "--select", select, "--report-folder", reports,
          "--json", work / "single.json", "--csv", work / "single.csv")
    reports.rename(work / "single-reports")
    reports.mkdir()
    for k in (1, 2):
        score(sample, "--output", "save", "--select", select, "--shard", f"{k}/2",
              "--report-folder", reports, "--json", work / f"part-{k}.json",
              "--csv", work / f"part-{k}.csv")

    # Shard 1 made the reports of chosen examinees 1, 3 and 5, shard 2 of 2
    # and 4.
    for k, positions in ((1, [0, 2, 4]), (2, [1, 3])):
        part = json.loads((work / f"part-{k}.json").read_text(encoding="utf-8"))
        made = [r["id"] for r in part["records"] if r.get("report", {}).get("finished")]
        check(made == [chosen[p] for p in positions], f"shard {k}/2 made the reports of {made}")
    check(sorted(p.name for p in reports.iterdir()) == sorted(f"{i}.doc" for i in chosen),
          f"the shards' reports: {sorted(p.name for p in reports.iterdir())}")

    for kind in ("json", "csv"):
        single = (work / f"single.{kind}").read_bytes()
        for order in ((1, 2), (2, 1)):
            output = work / f"joined-{order[0]}{order[1]}.{kind}"
            run = join(*(work / f"part-{k}.{kind}" for k in order), output=output)
            check(run.returncode == 0, f"joining {kind} {order}: {run.stderr}")
            check(output.exists() and output.read_bytes() == single,
                  f"the {kind} join of shards {order} is the single run's file")
        run = join(work / f"part-1.{kind}", work / f"part-2.{kind}")
        check(run.stdout == single, f"the {kind} join on standard output")

    # The examinee file at another place on the second machine: the first
    # file's path is kept.
    lines = (work / "part-2.json").read_bytes().split(b"\n")
    check(lines[1].startswith(b'  "file": '), f"the JSON's second line: {lines[1]!r}")
    lines[1] = b'  "file": "/elsewhere/sample.dat",'
    (work / "elsewhere-2.json").write_bytes(b"\n".join(lines))
    run = join(work / "part-1.json", work / "elsewhere-2.json")
    check(run.returncode == 0 and run.stdout == (work / "single.json").read_bytes(),
          f"the join of a shard that read the file elsewhere: {run.stderr}")

    # What the join refuses.  A different examinee file: the sample without
    # its first line, in a run whose shard takes no examinee (no office).
    shorter = work / "shorter.dat"
    shorter.write_bytes(b"".join(Path(sample).read_bytes().splitlines(True)[1:]))
    score(shorter, "--output", "save", "--select", chosen[-1], "--shard", "2/2",
          "--report-folder", reports, "--json", work / "shorter.json")
    (work / "copy-1.json").write_bytes((work / "part-1.json").read_bytes())
    changed = (work / "part-2.csv").read_bytes().replace(
        b"," + chosen[1].encode() + b",", b",999999999,", 1)
    (work / "changed.csv").write_bytes(changed)
    check(changed != (work / "part-2.csv").read_bytes(), "the changed spreadsheet differs")
    (work / "earlier.json").write_text("an earlier file")
    refusals = [
        (["part-1.json", "shorter.json"], "part-1.json are not of the same examinee file"),
        (["part-1.json", "part-2.csv"], "part-1.json is JSON but"),
        (["part-1.json", "part-1.json"], "is given twice"),
        (["part-1.json", "copy-1.json"], "made its report; give each shard once"),
        (["part-1.csv", "changed.csv"], "differs in id"),
        (["part-1.json", "everything.json"], "everything.json has no report outcomes"),
    ]
    score(sample, "--json", work / "everything.json")
    for files, message in refusals:
        run = join(*(work / name for name in files), output=work / "earlier.json")
        err = run.stderr.decode("utf-8", "replace")
        check(run.returncode == 1, f"{files}: exit status {run.returncode}")
        check(message in err and err.count("\n") == 1 and err.startswith("join_shard_results: "),
              f"{files}: {err!r}")
        check((work / "earlier.json").read_text() == "an earlier file", f"{files}: wrote")
    check(not any(p.name.startswith(".join-shards-") for p in work.iterdir()),
          "no temporary file left")

    if failures:
        print("\n".join(failures))
        sys.exit(f"{len(failures)} failures")
    print(f"joined {len(everything['records'])} records of two shards, JSON and CSV")


if __name__ == "__main__":
    main()
