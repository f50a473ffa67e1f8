#!/usr/bin/env python3
"""Checks the one-way layers of src/ against the table in layers.txt.

Fails when a folder's sources or headers include from a folder on the same or a higher layer, when its
CMakeLists.txt links such a folder's library, or when a Qt-free folder names Qt. A folder of the table that
does not exist yet is skipped. A folder with parts (sub-folders in an order of their own) is also checked
inside: a part includes only from the parts before it and from the folder's top, the top's headers (its
public face) from no part, and nothing outside the folder from any part. Usage: check_layers.py LAYERS_TABLE SOURCE_ROOT [EXPECTED_FAULTS]

With EXPECTED_FAULTS (one fault a line), passes only when exactly those faults are found: the check of a tree
with planted faults.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
NAMES_QT = re.compile(r'^\s*#\s*include\s*[<"]Q[A-Za-z]*[>"/]|\bQt6?::|\bQ_OBJECT\b|find_package\s*\(\s*Qt', re.M)
LINK_BLOCK = re.compile(r'target_link_libraries\s*\(([^)]*)\)', re.S)
TARGET_NAME = re.compile(r'[A-Za-z][A-Za-z0-9_-]*')
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.c')


def read_table(path):
    folders, parts = {}, {}
    for line in open(path, encoding='utf-8'):
        line = line.split('#', 1)[0].split()
        if line and line[0] == 'parts':
            parts[line[1]] = line[2].split(',')
        elif line:
            layer, folder, libraries, qt = line
            folders[folder] = {'layer': int(layer), 'libraries': libraries.split(','), 'qt': qt == 'qt'}
    return folders, parts


def files_of(folder_path):
    for directory, _, names in os.walk(folder_path):
        for name in sorted(names):
            yield os.path.join(directory, name)


def header_index(src, folders):
    """Bare header names (the generated headers are included so) to the folder that holds them."""
    index = {}
    for folder in folders:
        for path in files_of(os.path.join(src, folder)):
            index.setdefault(os.path.basename(path), set()).add(folder)
    return index


def included_folders(text, own, folders, index):
    for name in INCLUDE.findall(text):
        first = name.split('/', 1)[0]
        if '/' in name and first in folders:
            yield name, first
        elif '/' not in name and own not in index.get(name, {own}):
            for folder in sorted(index[name]):
                yield name, folder


def linked_folders(text, folders):
    owner = {library: folder for folder, row in folders.items() for library in row['libraries']}
    for block in LINK_BLOCK.findall(text):
        for token in TARGET_NAME.findall(block):
            if token in owner:
                yield token, owner[token]


def part_of(path, folder, src):
    """The part (first sub-folder) of folder that path lies in; '' for the folder's top."""
    inside = os.path.relpath(path, os.path.join(src, folder)).split(os.sep)
    return inside[0] if len(inside) > 1 else ''


def part_faults(shown, name, text, own_folder, own_part, parts):
    """Includes that reach into a folder's parts in a way its order forbids."""
    for included in INCLUDE.findall(text):
        pieces = included.split('/')
        if pieces[0] not in parts or len(pieces) < 3:
            continue
        folder, order, part = pieces[0], parts[pieces[0]], pieces[1]
        if own_folder != folder:
            yield f'{shown}: {included} reaches into {folder}/{part} from outside {folder}'
        elif own_part == '' and name.endswith(('.h', '.hpp')):
            yield f'{shown}: {included} reaches from the top of {folder}, its public face, into {folder}/{part}'
        elif own_part and part in order and own_part in order and order.index(part) > order.index(own_part):
            yield f'{shown}: {included} reaches upward from {folder}/{own_part} to {folder}/{part}'


def check(table_path, root):
    folders, parts = read_table(table_path)
    src = os.path.join(root, 'src')
    present = {f: row for f, row in folders.items() if os.path.isdir(os.path.join(src, f))}
    index = header_index(src, present)
    faults = []
    for folder, row in sorted(present.items()):
        for path in files_of(os.path.join(src, folder)):
            shown = os.path.relpath(path, root)
            name = os.path.basename(path)
            if not (name.endswith(SOURCE_ENDINGS) or name == 'CMakeLists.txt'):
                continue
            text = open(path, encoding='utf-8', errors='replace').read()
            if not row['qt'] and NAMES_QT.search(text):
                faults.append(f'{shown}: names Qt, and {folder} must stay Qt-free')
            uses = linked_folders(text, present) if name == 'CMakeLists.txt' else \
                included_folders(text, folder, present, index)
            for what, other in uses:
                if other != folder and present[other]['layer'] >= row['layer']:
                    way = 'across' if present[other]['layer'] == row['layer'] else 'upward'
                    faults.append(f'{shown}: {what} reaches {way} from {folder} (layer {row["layer"]}) '
                                  f'to {other} (layer {present[other]["layer"]})')
            if name != 'CMakeLists.txt':
                faults.extend(part_faults(shown, name, text, folder, part_of(path, folder, src), parts))
    return faults


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    faults = check(sys.argv[1], sys.argv[2])
    if len(sys.argv) == 4:
        expected = [line for line in open(sys.argv[3], encoding='utf-8').read().splitlines() if line]
        if sorted(faults) != sorted(expected):
            sys.exit('found:\n  ' + '\n  '.join(faults) + '\nexpected:\n  ' + '\n  '.join(expected))
        print(f'all {len(faults)} planted faults found')
        return
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print('layers are one-way')


if __name__ == '__main__':
    main()
