#!/usr/bin/env python3
"""Prints the text of an HTML file as the tests read it back: the heading, then one line per
table row with its cells joined by " | " and the lines of a cell by "/". Reads the file named,
or standard input."""

import sys
from html.parser import HTMLParser


class Text(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines, self.row, self.cell, self.heading = [], None, None, None

    def handle_starttag(self, tag, attrs):
        if tag in ("h1", "center"):
            self.heading = []
        elif tag == "tr":
            self.row = []
        elif tag == "td" and self.row is not None:
            self.cell = []
        elif tag == "br" and self.cell is not None:
            self.cell.append("\n")

    def handle_endtag(self, tag):
        if tag in ("h1", "center") and self.heading is not None:
            self.lines.append("".join(self.heading).strip())
            self.heading = None
        elif tag == "td" and self.cell is not None:
            lines = [line.strip() for line in "".join(self.cell).split("\n")]
            self.row.append("/".join(line for line in lines if line))
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.lines.append(" | ".join(self.row))
            self.row = None

    def handle_data(self, data):
        for part in (self.cell, self.heading):
            if part is not None:
                part.append(data)


def main():
    data = open(sys.argv[1], encoding="utf-8").read() if len(sys.argv) > 1 else sys.stdin.read()
    parser = Text()
    parser.feed(data)
    parser.close()
    sys.stdout.write("\n".join(parser.lines) + "\n")


if __name__ == "__main__":
    main()
