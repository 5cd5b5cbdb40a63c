#!/usr/bin/env python3
"""Joins the results of the shards of one examinee file into the results of
one run.

    join_shard_results.py [-o OUTPUT] SHARD_FILE...

Each SHARD_FILE is what `zorv score FILE.dat --output ... --shard K/N --json
PATH` (or `--csv PATH`) wrote on one machine; all of them JSON or all of
them CSV.  The result goes to OUTPUT (standard output without -o, or with
"-") in the form zorv writes, byte for byte: every record as the first file
has it, except that an accepted examinee's report outcome (JSON "report",
CSV "report_files") comes from the shard that made the report, the one in
which it is finished or has files.  When no shard made it, the first file's
outcome stays.

The shards must be of the same examinee file: the same records in the same
order with the same scores and matches, and (JSON) the same repeated IDs and
occupations; only the examinee file's path may differ from machine to
machine (the first file's is kept).  A report made by two shards (a shard
given twice, or two runs of one shard) is refused too: give each shard once.
On any refusal nothing is written, one line on standard error says why, and
the exit status is 1.

The files are read side by side, a record at a time, so files of any size
need little memory.  Python 3 standard library only.
"""

import argparse
import csv
import io
import itertools
import json
import os
import shutil
import sys
import tempfile

PROGRAM = "join_shard_results"
BOM = b"\xef\xbb\xbf"
CSV_REPORT_COLUMN = "report_files"


class Refusal(Exception):
    """Why the files cannot be joined; the message is shown as it is."""


def not_same_file(shard, first, why):
    return Refusal(f"{shard} and {first} are not of the same examinee file: {why}")


def listed(names):
    """The first few of `names`, for a message of one line."""
    shown = ", ".join(names[:4])
    return shown if len(names) <= 4 else f"{shown} and {len(names) - 4} more"


# --- JSON -----------------------------------------------------------------
# zorv writes its document a record a line:
#   {
#     "file": "...",
#     "records": [
#       {...},
#       {...}
#     ],
#     "duplicates": [ ... ],
#     "occupations": {...}
#   }
# ("records": [], when there is none).  Every line but the records' must be
# the same in every shard, the file's path aside.

RECORD_INDENT = "    "
RECORDS_OPEN = '  "records": ['
RECORDS_CLOSE = "  ],"


def record_body(line):
    """A record line's JSON text: without its indent, comma and line end."""
    body = line[len(RECORD_INDENT):].rstrip("\n")
    return body[:-1] if body.endswith(",") else body


def parse_record(text, name, number):
    try:
        record = json.loads(text)
    except json.JSONDecodeError:
        record = None
    if not isinstance(record, dict):
        raise Refusal(f"{name}:{number}: not a record of zorv score's JSON")
    return record


# "report" is the last member of an accepted record that has one.  Inside a
# JSON string a quote is escaped, so this text can only be the member itself.
REPORT_MEMBER = ',"report":'


def split_report(body):
    """The record's text before its report, and the report's text (None when
    it has none)."""
    at = body.rfind(REPORT_MEMBER + "{")
    if at < 0 or not body.endswith("}}"):
        return body, None
    return body[:at], body[at + len(REPORT_MEMBER):-1]


def describe_record(record):
    text = f"line {record.get('line')}"
    if record.get("accepted"):
        text += f" (ID {record.get('id')})"
    return text


def made(report):
    """Whether a report outcome tells of a report made: finished, or files
    saved."""
    return isinstance(report, dict) and (report.get("finished") is True
                                         or bool(report.get("files")))


def with_comma_of(line, model):
    """`line`, a record line, ending as `model` ends (with a comma or not)."""
    text = line.rstrip("\n")
    text = text[:-1] if text.endswith(",") else text
    return text + ("," if model.rstrip("\n").endswith(",") else "") + "\n"


def join_json(names, files, out):
    first = names[0]
    in_records = False
    last = None
    for number, lines in enumerate(itertools.zip_longest(*files), start=1):
        if any(line is None for line in lines):
            short = names[lines.index(None)]
            raise not_same_file(short, first if short != first else names[1],
                                "one of them ends earlier")
        model = lines[0]
        if number == 1 and model != "{\n":
            raise Refusal(f"{first} is not the JSON document of zorv score")
        if number == 2:
            if not model.startswith('  "file": '):
                raise Refusal(f"{first} is not the JSON document of zorv score")
            out.write(model)
            continue
        if number == 3 and not model.startswith(RECORDS_OPEN):
            raise Refusal(f"{first} is not the JSON document of zorv score")
        if in_records and model.startswith(RECORD_INDENT + "{"):
            out.write(join_json_record(names, lines, number))
            continue
        for name, line in zip(names[1:], lines[1:]):
            if in_records and line.startswith(RECORD_INDENT + "{"):
                raise not_same_file(name, first, "their numbers of records differ")
        for name, line in zip(names[1:], lines[1:]):
            if line != model:
                raise not_same_file(name, first, f"their line {number} differs")
        if number == 3:
            in_records = model == RECORDS_OPEN + "\n"
        elif model == RECORDS_CLOSE + "\n":
            in_records = False
        out.write(model)
        last = model
    if in_records or last != "}\n":
        raise Refusal(f"{first} is not the whole JSON document of zorv score")


def join_json_record(names, lines, number):
    first = names[0]
    for name, line in zip(names[1:], lines[1:]):
        if not line.startswith(RECORD_INDENT + "{"):
            raise not_same_file(name, first, "their numbers of records differ")
    bodies = [record_body(line) for line in lines]
    splits = [split_report(body) for body in bodies]
    if all(before == splits[0][0] for before, _ in splits):
        # The same text before the reports: the same record, and only the
        # small reports need reading.
        reports = [None if text is None else parse_record(text, name, number)
                   for name, (_, text) in zip(names, splits)]
    else:
        records = [parse_record(body, name, number) for name, body in zip(names, bodies)]
        model = records[0]
        for name, record in zip(names[1:], records[1:]):
            differing = sorted(key for key in set(model) | set(record)
                               if key != "report" and model.get(key) != record.get(key))
            if differing:
                raise not_same_file(name, first,
                                    f"{describe_record(model)} differs in {listed(differing)}")
        reports = [record.get("report") for record in records]

    lacking = [name for name, report in zip(names, reports) if report is None]
    if lacking and len(lacking) != len(names):
        raise Refusal(f"{lacking[0]} has no report outcomes: every shard must be made with "
                      "--output")
    makers = [index for index, report in enumerate(reports) if made(report)]
    if len(makers) > 1:
        model = parse_record(bodies[0], first, number)
        raise Refusal(f"{describe_record(model)}: both {names[makers[0]]} and "
                      f"{names[makers[1]]} made its report; give each shard once")
    if not makers:
        return lines[0]
    return with_comma_of(lines[makers[0]], lines[0])


# --- CSV ------------------------------------------------------------------
# RFC 4180 as zorv writes it: a byte-order mark, CR LF after every row, a
# field quoted when it holds a comma, a quote, CR or LF; report_files the
# last column.  Rows are kept as their text and written back as they are.


def csv_rows(file, name):
    """Each row's text (without its CR LF) and its fields."""
    pending = ""
    for piece in file:
        pending += piece
        # Quotes come in pairs outside a quoted field: an odd count means a
        # field that goes on over a line break.
        if pending.endswith("\r\n") and pending.count('"') % 2 == 0:
            row = pending[:-2]
            if '"' in row:
                fields = next(csv.reader(io.StringIO(row, newline=""), strict=True))
            else:
                fields = row.split(",")
            yield row, fields
            pending = ""
    if pending:
        raise Refusal(f"{name} does not end with a whole row (CR LF)")


def join_csv(names, files, out):
    first = names[0]
    readers = [csv_rows(file, name) for name, file in zip(names, files)]
    header = None
    for number, rows in enumerate(itertools.zip_longest(*readers), start=1):
        if any(row is None for row in rows):
            short = names[rows.index(None)]
            raise not_same_file(short, first if short != first else names[1],
                                "one of them has fewer rows")
        texts = [text for text, _ in rows]
        fields = [row_fields for _, row_fields in rows]
        if number == 1:
            header = fields[0]
            if header[-1] != CSV_REPORT_COLUMN:
                raise Refusal(f"{first} is not the scores spreadsheet of zorv score (its last "
                              f"column is not {CSV_REPORT_COLUMN})")
            for name, other in zip(names[1:], fields[1:]):
                if other != header:
                    raise Refusal(f"{name} and {first} have different columns")
            out.write(texts[0] + "\r\n")
            continue
        for name, other in zip(names, fields):
            if len(other) != len(header):
                raise Refusal(f"{name}: row {number} has {len(other)} fields, the header "
                              f"{len(header)}")
        for name, other in zip(names[1:], fields[1:]):
            if other[:-1] != fields[0][:-1]:
                differing = [column for column, a, b in zip(header, fields[0], other)
                             if a != b and column != CSV_REPORT_COLUMN]
                raise not_same_file(name, first,
                                    f"line {fields[0][0]} differs in {listed(differing)}")
        makers = [index for index, row_fields in enumerate(fields) if row_fields[-1] != ""]
        if len(makers) > 1:
            raise Refusal(f"line {fields[0][0]} (ID {fields[0][3]}): both {names[makers[0]]} "
                          f"and {names[makers[1]]} saved its report; give each shard once")
        out.write(texts[makers[0] if makers else 0] + "\r\n")
    if header is None:
        raise Refusal(f"{first} has no header row")


# --- the files ------------------------------------------------------------


def kind_of(path):
    """"csv" or "json", by the file's first bytes."""
    try:
        with open(path, "rb") as file:
            start = file.read(64)
    except OSError as error:
        raise Refusal(f"{path} cannot be read: {error.strerror}") from None
    if start.startswith(BOM):
        return "csv"
    if start.startswith(b"{\n"):
        return "json"
    raise Refusal(f"{path} is neither the JSON nor the spreadsheet (CSV) of zorv score")


def open_shard(path, kind):
    # JSON lines end with LF only (a CR is escaped inside its strings); a CSV
    # row's line breaks are kept as they are.
    file = open(path, encoding="utf-8", newline="\n" if kind == "json" else "")
    if kind == "csv":
        file.read(1)  # the byte-order mark
    return file


def check_distinct(paths):
    for index, path in enumerate(paths):
        for earlier in paths[:index]:
            try:
                same = os.path.samefile(path, earlier)
            except OSError:
                same = False
            if same:
                also = "" if path == earlier else f" (as {earlier})"
                raise Refusal(f"{path} is given twice{also}; give each shard once")


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def join(paths, output):
    check_distinct(paths)
    kinds = [kind_of(path) for path in paths]
    if len(set(kinds)) > 1:
        raise Refusal(f"{paths[kinds.index('json')]} is JSON but {paths[kinds.index('csv')]} "
                      "is CSV: join files of one kind at a time")
    kind = kinds[0]
    # Written into a temporary file first, so that a refusal half-way leaves
    # nothing behind and an earlier OUTPUT as it was.
    folder = None if output == "-" else os.path.dirname(os.path.abspath(output))
    try:
        handle, temporary = tempfile.mkstemp(dir=folder, prefix=".join-shards-", suffix=".tmp")
    except OSError as error:
        raise Refusal(f"{output} cannot be written: {error.strerror}") from None
    try:
        files = []
        try:
            with open(handle, "w", encoding="utf-8", newline="") as out:
                files = [open_shard(path, kind) for path in paths]
                if kind == "csv":
                    out.write("\ufeff")
                    join_csv(paths, files, out)
                else:
                    join_json(paths, files, out)
        except UnicodeDecodeError as error:
            raise Refusal(f"a file is not UTF-8: {error}") from None
        except csv.Error as error:
            raise Refusal(f"a spreadsheet row cannot be read: {error}") from None
        except OSError as error:
            raise Refusal(f"{error.filename or output}: {error.strerror}") from None
        finally:
            for file in files:
                file.close()
        if output == "-":
            with open(temporary, "rb") as joined:
                shutil.copyfileobj(joined, sys.stdout.buffer)
            sys.stdout.buffer.flush()
        else:
            os.chmod(temporary, 0o666 & ~current_umask())
            try:
                os.replace(temporary, output)
            except OSError as error:
                raise Refusal(f"{output} cannot be written: {error.strerror}") from None
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)


def main(arguments):
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description="Joins the JSON (or CSV) files that zorv score's shards of one examinee "
                    "file wrote into the file of one run.")
    parser.add_argument("files", nargs="+", metavar="SHARD_FILE",
                        help="what one shard's --json (or --csv) wrote; all of one kind")
    parser.add_argument("-o", "--output", default="-", metavar="OUTPUT",
                        help="where the joined file goes (default: standard output)")
    options = parser.parse_args(arguments)
    try:
        join(options.files, options.output)
    except Refusal as refusal:
        print(f"{PROGRAM}: {refusal}", file=sys.stderr)
        return 1
    except BrokenPipeError:
        # Whatever read standard output stopped reading; say nothing more.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
