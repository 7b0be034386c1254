"""Writes a dBASE III table with memo through python dbf and prints what it wrote as JSON.

Usage: write_table.py TABLE.dbf
The records hold Polish letters in keys and texts, a memo over several blocks, an empty memo and
one deleted record. Output: the records in record order, keys and texts as hex of their
Windows-1250 bytes.
"""
import json
import sys

import dbf

SENTENCE = "Zażółć gęślą jaźń – Źródła światła mają osobne przełączniki.\r\n"

RECORDS = [
    ("General", "Sekcja ogólna: ścieżki, język i zapis gry.", False),
    ("ŻÓŁW GĘŚLA", "Klucz z wielkimi literami: ĄĘŚĆŻŹŁÓŃ.", False),
    ("IŁÓDŹ", SENTENCE * 30, False),
    ("SPUSTY", "", False),
    ("USUNIĘTY", "Ten rekord jest usunięty.", True),
    ("fszybkość", "Mała litera na początku klucza.", False),
    ("{", "Opis klucza - popraw lub wyczyść", False),
]


def main():
    table = dbf.Table(sys.argv[1], "klucz C(48); tekst M", dbf_type="db3", codepage="cp1250")
    table.open(dbf.READ_WRITE)
    for key, text, deleted in RECORDS:
        table.append((key, text))
        if deleted:
            dbf.delete(table[-1])
    table.close()
    out = [{"key": key.encode("cp1250").hex(), "text": text.encode("cp1250").hex(),
            "deleted": deleted} for key, text, deleted in RECORDS]
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
