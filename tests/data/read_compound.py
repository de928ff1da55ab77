#!/usr/bin/python3
"""Reads one named stream out of a compound file with xlrd's own compound
file reader (independent of the writer under test) and prints, as JSON, its
size, its SHA-256 and whatever the reader reported while reading ("log",
normally empty).

usage: read_compound.py FILE STREAM
"""
import hashlib
import io
import json
import sys

from xlrd import compdoc


def main():
    path, name = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        mem = f.read()
    log = io.StringIO()
    doc = compdoc.CompDoc(mem, logfile=log)
    stream = doc.get_named_stream(name)
    if stream is None:
        print("no stream %r in %s" % (name, path), file=sys.stderr)
        sys.exit(1)
    json.dump({"size": len(stream), "sha256": hashlib.sha256(stream).hexdigest(), "log": log.getvalue()},
              sys.stdout)


if __name__ == "__main__":
    main()
