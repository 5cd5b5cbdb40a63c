#!/usr/bin/env python3
"""`zorv score --csv` on the bundled sample, read back with Python's csv module
and compared field by field with the JSON document of the same run.

Arguments: the zorv program, the sample examinee file, a work folder (emptied).
Two examinees get saved reports (one of them an ID that occurs twice), so that
the report files are compared too.
"""
import csv
import io
import json
import re
import shutil
import subprocess
import sys
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

COLUMNS = (
    "line, accepted, reason, id, unique_id, last_name, first_name, middle_initial, full_name, "
    "test_date, test_form, raw_1, raw_2, raw_3, raw_4, raw_5, raw_6, raw_7, raw_8, raw_9, "
    "raw_10, raw_11, right_4, right_5, right_6, omitted_parts, AR, CO, VA, SA, CP, FP, MC, MD, "
    "FD, AR_percentile, CO_percentile, VA_percentile, SA_percentile, CP_percentile, "
    "FP_percentile, MC_percentile, MD_percentile, FD_percentile, zone_1, zone_2, zone_3, "
    "zone_4, zone_5, repeated_id, report_files").split(", ")
ABILITIES = ["AR", "CO", "VA", "SA", "CP", "FP", "MC", "MD", "FD"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def number(value):
    """A JSON number as the spreadsheet writes it; missing scores are empty."""
    if value in (-9999, -1):
        return ""
    rounded = Decimal(repr(float(value))).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    text = format(rounded.normalize(), "f")
    return "0" if text in ("-0", "0") else text


def main():
    zorv, sample, work = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    (work / "reports").mkdir(parents=True)
    json_path, csv_path = work / "scores.json", work / "scores.csv"
    run = subprocess.run(
        [zorv, "score", sample, "--json", str(json_path), "--csv", str(csv_path),
         "--output", "save", "--select", "100031676,100000000",
         "--report-folder", str(work / "reports"), "--quiet"],
        capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(run.stderr)
        sys.exit(f"zorv score ended with {run.returncode}")

    data = csv_path.read_bytes()
    check(data.startswith(b"\xef\xbb\xbf"), "the file begins with the UTF-8 byte-order mark")
    body = data[3:]
    check(body.endswith(b"\r\n") and body.count(b"\n") == body.count(b"\r\n"),
          "every line ends with CR LF")
    rows = list(csv.reader(io.StringIO(body.decode("utf-8"), newline="")))
    check(rows[0] == COLUMNS, f"the header row: {rows[0]}")
    document = json.loads(json_path.read_text(encoding="utf-8"))
    records = document["records"]
    check(len(rows) - 1 == len(records), f"{len(rows) - 1} rows for {len(records)} records")
    repeated = {duplicate["id"] for duplicate in document["duplicates"]}
    check(repeated == {"100031676"}, f"repeated IDs {repeated}")

    reports_seen = 0
    for values, record in zip(rows[1:], records):
        row = dict(zip(COLUMNS, values))
        where = f"line {record['line']}"
        check(len(values) == len(COLUMNS), f"{where}: {len(values)} fields")
        check(row["line"] == str(record["line"]), f"{where}: line {row['line']}")
        if not record["accepted"]:
            check(row["accepted"] == "no", f"{where}: accepted {row['accepted']}")
            check(row["reason"] == re.sub(r"\r\n|\r|\n", " ", record["message"]),
                  f"{where}: reason {row['reason']!r}")
            shown_id = re.search(r"\(ID:  ([^)]*)\)", record["message"]).group(1).strip()
            check(row["id"] == shown_id, f"{where}: id {row['id']!r}")
            empty = [name for name in COLUMNS[4:] if row[name] != ""]
            check(not empty, f"{where}: fields not empty: {empty}")
            continue
        expected = {
            "accepted": "yes", "reason": "", "id": record["id"],
            "unique_id": record["uniqueId"], "last_name": record["lastname"],
            "first_name": record["firstname"], "middle_initial": record["midinit"],
            "full_name": record["fullname"], "test_date": record["testdate"],
            "test_form": record["testform"],
            "omitted_parts": " ".join(str(k + 1) for k, omitted
                                      in enumerate(record["partOmitted"]) if omitted),
            "repeated_id": "yes" if record["id"] in repeated else "no",
            "report_files": "; ".join(record["report"]["files"]),
        }
        for k, value in enumerate(record["rawScores"]):
            expected[f"raw_{k + 1}"] = number(value)
        for k, value in enumerate(record["uncorrected"]):
            expected[f"right_{k + 4}"] = number(value)
        for name, score, percentile in zip(ABILITIES, record["abilityScores"],
                                           record["percentiles"]):
            expected[name] = number(score)
            expected[f"{name}_percentile"] = number(percentile)
        for k, count in enumerate(record["matchCounts"]):
            expected[f"zone_{k + 1}"] = str(count)
        for name, value in expected.items():
            check(row[name] == value, f"{where}: {name} is {row[name]!r}, JSON gives {value!r}")
        if record["report"]["files"]:
            reports_seen += 1
            check(all(Path(f).is_file() for f in record["report"]["files"]),
                  f"{where}: its reports exist")
    check(reports_seen == 3, f"{reports_seen} examinees with saved reports, 3 expected")
    check(any(r["accepted"] and -9999 in r["rawScores"] + r["abilityScores"] for r in records),
          "the sample has an examinee with a missing score, whose fields must be empty")

    if failures:
        print("\n".join(failures[:40]))
        sys.exit(f"{len(failures)} differences")
    print(f"{len(records)} records compared")


if __name__ == "__main__":
    main()
