#!/usr/bin/env python3
"""Checks an HTML recovery report: it parses with every element closed, draws its map as inline SVG, loads
nothing from outside (no script, no link, no image, no URL), and names each diagnosis kind given.

Usage: check_html_report.py REPORT [KIND...]
Prints the problems found, one a line; prints nothing when the report is right.
"""
import html.parser
import re
import sys

VOID = {"meta", "br", "hr", "img", "link", "input"}
FETCHING = {"script", "link", "img", "iframe", "object", "embed", "audio", "video", "source", "image", "use"}


class Checker(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = []
        self.problems = []
        self.rects = 0
        self.in_svg = False
        self.codes = []
        self.in_code = False

    def handle_starttag(self, tag, attrs):
        if tag in FETCHING:
            self.problems.append("fetching element <%s>" % tag)
        for name, value in attrs:
            if name in ("src", "href", "xlink:href") or (value and re.search(r"url\(|://", value)):
                self.problems.append("outside reference %s=%r" % (name, value))
        if tag == "svg":
            self.in_svg = True
        if tag == "rect" and self.in_svg and dict(attrs).get("fill"):
            self.rects += 1
        self.in_code = tag == "code"
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag == "svg":
            self.in_svg = False
        if not self.open or self.open[-1] != tag:
            self.problems.append("unbalanced </%s>, open: %s" % (tag, self.open[-3:]))
            return
        self.open.pop()

    def handle_data(self, data):
        if self.in_code:
            self.codes.append(data)
            self.in_code = False


def main():
    text = open(sys.argv[1], encoding="utf-8", errors="strict").read()
    checker = Checker()
    checker.feed(text)
    checker.close()
    problems = checker.problems
    if not text.startswith("<!DOCTYPE html>"):
        problems.append("no doctype")
    if checker.open:
        problems.append("left open: %s" % checker.open)
    if checker.rects < 2:
        problems.append("map has %d coloured rectangles" % checker.rects)
    if re.search(r"url\(|@import|://", text):
        problems.append("outside reference in the text")
    for kind in sys.argv[2:]:
        if kind not in checker.codes:
            problems.append("diagnosis %s not named" % kind)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
