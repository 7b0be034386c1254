"""Reads a dBASE III table with dbfread and prints its records as JSON.

Usage: read_table.py TABLE.dbf
Keys and texts are given as hex of their Windows-1250 bytes; a text is null when the memo field
is blank. Live and deleted records are listed apart, each in record order.
"""
import json
import sys

import dbfread


def hex_of(value):
    if value is None:
        return None
    return value.encode("cp1250", errors="surrogateescape").hex()


def describe(record):
    return {"key": hex_of(record["KLUCZ"]), "text": hex_of(record["TEKST"])}


def main():
    table = dbfread.DBF(sys.argv[1], encoding="cp1250", char_decode_errors="surrogateescape",
                        load=True)
    out = {
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "header_record_count": table.header.numrecords,
        "live": [describe(r) for r in table.records],
        "deleted": [describe(r) for r in table.deleted],
    }
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
