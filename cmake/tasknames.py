#!/usr/bin/env python3
"""Writes the development host's table of groups and tasks from the plug-in's own sources.

The host is a program of its own and links none of the plug-in's code, yet it must know the
tasks by the names the plug-in's window shows: the ids from the enum of
tasks/taskdescriptions.h, the groups' ids from taskwindow/catalogue.h, the order and each
task's group from kTasks of tasks/taskdescriptions.cpp, and the English names from the
resource script's string table (group names at 10010 + group - 1, task names at 10100 + row).

    tasknames.py TASK_ENUM GROUP_ENUM DESCRIPTIONS RESOURCE_SCRIPT OUTPUT

Anything that cannot be read as expected fails the build with one line naming the file.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGLISH_BASE = 10000
GROUP_NAME = 10
TASK_NAME = 100


class Unreadable(Exception):
    pass


def shown(path):
    relative = os.path.relpath(path, ROOT)
    return path if relative.startswith("..") else relative


def read(path):
    try:
        with open(path, encoding="utf-8") as source:
            return source.read()
    except OSError as error:
        raise Unreadable("%s cannot be read: %s" % (shown(path), error.strerror)) from None
    except UnicodeDecodeError:
        raise Unreadable("%s is not UTF-8 text" % shown(path)) from None


def without_comments_and_strings(text):
    """The C++ text with its comments and its string and character literals blanked, so that a
    brace or a comma inside one is not taken for the table's."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def enumerators(path, prefix):
    """NAME = NUMBER of every enumerator whose name begins with the prefix, in their order."""
    found = re.findall(r"^\s*(%s\w+)\s*=\s*(\d+)\s*,?\s*$" % prefix, without_comments_and_strings(read(path)), re.M)
    if not found:
        raise Unreadable("%s has no enumerators %s... = NUMBER" % (shown(path), prefix))
    values = {}
    for name, value in found:
        if name in values:
            raise Unreadable("%s names %s twice" % (shown(path), name))
        if int(value) in values.values():
            raise Unreadable("%s gives the id %s twice" % (shown(path), value))
        values[name] = int(value)
    return values


def table_rows(path):
    """The (task, group) names that begin each entry of kTasks, in row order."""
    text = without_comments_and_strings(read(path))
    start = re.search(r"\bkTasks\s*\[\s*\]\s*=\s*\{", text)
    if not start:
        raise Unreadable("%s has no table kTasks[] = {...}" % shown(path))
    rows = []
    depth = 1
    entry = None
    for position in range(start.end(), len(text)):
        c = text[position]
        if c == "{":
            depth += 1
            if depth == 2:
                entry = position + 1
        elif c == "}":
            depth -= 1
            if depth == 1:
                head = re.match(r"\s*(\w+)\s*,\s*(\w+)\s*,", text[entry:position])
                line = text.count("\n", 0, entry) + 1
                if not head or not head.group(1).startswith("kTask") or not head.group(2).startswith("kGroup"):
                    raise Unreadable("%s:%d: an entry of kTasks that does not begin with a kTask... id and a "
                                     "kGroup... group" % (shown(path), line))
                rows.append((head.group(1), head.group(2), line))
            elif depth == 0:
                break
    if depth != 0:
        raise Unreadable("%s: the table kTasks does not end" % shown(path))
    if not rows:
        raise Unreadable("%s: the table kTasks has no entries" % shown(path))
    return rows


def rc_text(literal):
    """A string of the resource script as the plug-in's string tables give it: "" is one
    quote, and the backslash escapes the resource compiler knows."""
    escapes = {"n": "\n", "t": "\t", "r": "\r", "a": "\b", "\\": "\\", '"': '"'}
    out = []
    i = 0
    while i < len(literal):
        c = literal[i]
        if c == '"':
            out.append('"')  # the second quote of "" was consumed by the pattern
            i += 2
            continue
        if c == "\\" and i + 1 < len(literal):
            out.append(escapes.get(literal[i + 1], "\\" + literal[i + 1]))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def english_texts(path):
    """Number to text of the English string table (the numbers from 10000 to 10999)."""
    texts = {}
    for number, literal in re.findall(r'^\s*(\d+)\s*,?\s*"((?:[^"\n]|"")*)"\s*$', read(path), re.M):
        number = int(number)
        if ENGLISH_BASE <= number < ENGLISH_BASE + 1000:
            if number in texts:
                raise Unreadable("%s holds the text %d twice" % (shown(path), number))
            texts[number] = rc_text(literal)
    if not texts:
        raise Unreadable("%s has no English string table (texts 10000 to 10999)" % shown(path))
    return texts


def c_string(text):
    """A C++ literal of the text's UTF-8 bytes that reads the same in any source encoding."""
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in '"\\':
            out.append("\\" + c)
        elif 32 <= byte < 127:
            out.append(c)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def task_names(task_enum, group_enum, descriptions, script):
    tasks = enumerators(task_enum, "kTask")
    groups = enumerators(group_enum, "kGroup")
    texts = english_texts(script)

    def name(number, what):
        if number not in texts or not texts[number]:
            raise Unreadable("%s: the English string table has no text %d, the name of %s" % (shown(script), number, what))
        return texts[number]

    lines = []
    for group, number in sorted(groups.items(), key=lambda g: g[1]):
        lines.append((number, name(ENGLISH_BASE + GROUP_NAME + number - 1, group), number))
    seen = set()
    for row, (task, group, line) in enumerate(table_rows(descriptions)):
        where = "%s:%d" % (shown(descriptions), line)
        if task not in tasks:
            raise Unreadable("%s: %s is not an id of %s" % (where, task, shown(task_enum)))
        if group not in groups:
            raise Unreadable("%s: %s is not a group of %s" % (where, group, shown(group_enum)))
        if task in seen:
            raise Unreadable("%s: %s has a second entry in kTasks" % (where, task))
        seen.add(task)
        lines.append((tasks[task], name(ENGLISH_BASE + TASK_NAME + row, task), groups[group]))
    return lines


def main(argv):
    if len(argv) != 6:
        sys.exit("usage: tasknames.py TASK_ENUM GROUP_ENUM DESCRIPTIONS RESOURCE_SCRIPT OUTPUT")
    try:
        lines = task_names(*argv[1:5])
    except Unreadable as error:
        sys.exit("the host's task names cannot be made: %s" % error)
    os.makedirs(os.path.dirname(os.path.abspath(argv[5])), exist_ok=True)
    with open(argv[5], "w", encoding="utf-8") as out:
        out.write("// Made by cmake/tasknames.py from the plug-in's sources; do not edit.\n")
        out.write("// {id, English name, group}: the groups, then the tasks in the rows of kTasks.\n")
        for number, text, group in lines:
            out.write("    {%d, %s, %d},\n" % (number, c_string(text), group))


if __name__ == "__main__":
    main(sys.argv)
