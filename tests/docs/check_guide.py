#!/usr/bin/env python3
"""Checks the user guide: one HTML file, readable offline, whose pictures all exist beside it.

Usage: check_guide.py GUIDE DIALOGS_FOLDER
- every picture the guide names (img src) exists beside it, and none is fetched from elsewhere;
- no script, no web font, no style sheet of its own file;
- every dialog the guide describes (an element with data-dialog="N") is a dialog template DIALOGS_FOLDER/N.json
  of the program and shows a screenshot (an img inside that element);
- every page of the program (a template without a caption bar of its own: it sits in the program's frame) is
  described so.
Prints each problem and exits 1 when there is one.
"""
import html.parser
import json
import os
import sys


class GuideReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pictures = []  # (src, dialog of the enclosing described page or None)
        self.pages = {}  # dialog number -> pictures in its element
        self.problems = []
        self.open = []  # (tag, dialog) of the elements open now

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        dialog = attrs.get("data-dialog")
        if dialog is not None:
            self.pages.setdefault(dialog, [])
        if tag == "img":
            src = attrs.get("src", "")
            self.pictures.append(src)
            for _, enclosing in self.open:
                if enclosing is not None:
                    self.pages[enclosing].append(src)
            if not attrs.get("alt"):
                self.problems.append("picture without alt text: %s" % src)
        elif tag == "script":
            self.problems.append("a script")
        elif tag == "link" and "stylesheet" in (attrs.get("rel") or ""):
            self.problems.append("a style sheet in another file: %s" % attrs.get("href"))
        if tag not in ("img", "br", "meta", "link", "hr", "input"):
            self.open.append((tag, dialog))

    def handle_endtag(self, tag):
        for i in range(len(self.open) - 1, -1, -1):
            if self.open[i][0] == tag:
                del self.open[i:]
                return

    def handle_data(self, data):
        if "@font-face" in data or "@import" in data:
            self.problems.append("a web font or an imported style")


def main():
    guide, dialogs = sys.argv[1], sys.argv[2]
    reader = GuideReader()
    with open(guide, encoding="utf-8") as f:
        reader.feed(f.read())
    problems = list(reader.problems)
    folder = os.path.dirname(os.path.abspath(guide))
    for src in reader.pictures:
        if "://" in src or src.startswith("/"):
            problems.append("picture not beside the guide: %s" % src)
        elif not os.path.isfile(os.path.join(folder, src)):
            problems.append("missing picture: %s" % src)
    templates = {}
    for name in os.listdir(dialogs):
        stem, ext = os.path.splitext(name)
        if ext == ".json" and stem.isdigit():
            with open(os.path.join(dialogs, name)) as f:
                templates[stem] = json.load(f)
    for dialog, pictures in sorted(reader.pages.items()):
        if dialog not in templates:
            problems.append("the guide describes dialog %s, which the program does not have" % dialog)
        elif not pictures:
            problems.append("dialog %s is described without a screenshot" % dialog)
    pages = {dialog for dialog, template in templates.items() if not template.get("caption", False)}
    for dialog in sorted(pages - set(reader.pages)):
        problems.append("page %s of the program is not described in the guide" % dialog)
    for problem in problems:
        print(problem)
    print("%d pictures, %d dialogs described, %d problems" % (len(reader.pictures), len(reader.pages), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
