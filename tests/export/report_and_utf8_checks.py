"""Reads tesk-export's report back with a JSON parser and decodes every text
file below the output directory as strict UTF-8.

    report_and_utf8_checks.py REPORT OUTPUT_DIRECTORY

Prints one line for each report object: outcome, path, member and output,
tab-separated (the hex forms where a name is not UTF-8), and for each that
gives a reason one more: "reason", path, member and the reason; then "utf8 ok
N" for the N text files decoded. Prints in UTF-8; ends with status 1 and the
fault at the first one.
"""
import json
import os
import sys

NUMBERS = ("bytes_in", "bytes_out")
DOCUMENT_NUMBERS = ("type", "edition", "line_width", "lines", "blocks_read", "geta")


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def shown(entry, key):
    if key + "_hex" in entry:
        if "\ufffd" not in entry[key]:
            fail(key + " given in hex holds no U+FFFD: " + repr(entry))
        return "hex:" + entry[key + "_hex"]
    return entry.get(key, "")


def check_report(path):
    with open(path, "rb") as report:
        lines = report.read().split(b"\n")
    if lines[-1] != b"":
        fail("the report does not end with a line feed")
    for line in lines[:-1]:
        entry = json.loads(line.decode("utf-8", "strict"))
        for key in ("outcome", "path") + NUMBERS:
            if key not in entry:
                fail("no " + key + " in " + repr(entry))
        if entry["outcome"] in ("converted", "damaged"):
            for key in DOCUMENT_NUMBERS + ("title", "output"):
                if key not in entry:
                    fail("no " + key + " in " + repr(entry))
            if entry["bytes_out"] != os.path.getsize(entry.get("output_hex") and bytes.fromhex(entry["output_hex"]) or entry["output"]):
                fail("bytes_out is not the size of " + repr(entry))
        path = bytes.fromhex(entry["path_hex"]) if "path_hex" in entry else entry["path"]
        if "member" not in entry and os.path.isfile(path) and entry["bytes_in"] != os.path.getsize(path):
            fail("bytes_in is not the size of " + repr(entry))
        print("\t".join([entry["outcome"], shown(entry, "path"), shown(entry, "member"), shown(entry, "output")]))
        if "reason" in entry:
            print("\t".join(["reason", shown(entry, "path"), shown(entry, "member"), entry["reason"]]))


def check_texts(directory):
    count = 0
    for root, _, files in os.walk(os.fsencode(directory)):
        for name in files:
            with open(os.path.join(root, name), "rb") as text:
                try:
                    text.read().decode("utf-8", "strict")
                except UnicodeDecodeError as error:
                    fail(os.fsdecode(os.path.join(root, name)) + ": " + str(error))
            count += 1
    print("utf8 ok %d" % count)


sys.stdout.reconfigure(encoding="utf-8")
check_report(sys.argv[1])
check_texts(sys.argv[2])
