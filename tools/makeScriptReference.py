#!/usr/bin/env python3
"""Writes docs/scriptReference.md from the engine's own documentation dump.

   tools/makeScriptReference.py [--check] [--descriptions FILE] [ENGINE]

ENGINE is the built executable (build/quessa by default). The engine runs a
two-line game that calls dumpConsoleFunctions() and dumpConsoleClasses(); the
declarations it prints become one Markdown page. With --check nothing is
written: the exit status says whether the page in the tree is current.

docs/descriptions.txt holds descriptions written by hand, which take the
place of the engine's own text on the page: "name: text" for a function,
"Class.name: text" for a method or a field of that class (the class that
declares it), "class Class: text" for a note shown under the class's
heading, continued on indented lines. "Class.name#: text" describes a
numbered family of fields at once (name0, name1, ...), unless a member has a
line of its own. Two things are errors, in either mode: a description whose
name the engine no longer has, and an entry that has no description at all,
neither from the engine's usage text nor from the file.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "docs", "scriptReference.md")
DESCRIPTIONS = os.path.join(ROOT, "docs", "descriptions.txt")

METHOD = re.compile(r"^\s+(virtual )?(\S+) (\w+)\((.*)\) \{\}$")
FIELD = re.compile(r"^\s+(\S+) (\w+);$")
CLASS = re.compile(r"^class\s+(\w+)(?: : public (\w+))? \{$")
# The owner part of the key of a class's note in the descriptions.
CLASS_NOTE = "class "


def dump(engine):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "main.cs"), "w") as f:
            f.write("dumpConsoleFunctions();\ndumpConsoleClasses();\nquit();\n")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        done = subprocess.run([os.path.abspath(engine), "main.cs"], cwd=work, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    lines = done.stdout.decode("utf-8", "replace").splitlines()
    start = lines.index("namespace Global {")
    return lines[start:]


def parse(lines):
    """Blocks of (name, parent, [items]); an item is ("method"|"field", group, text, doc)."""
    blocks = []
    block = None
    group = ""
    doc = None
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        m = CLASS.match(line)
        if line == "namespace Global {" or m:
            block = (m.group(1), m.group(2), []) if m else (None, None, [])
            blocks.append(block)
            group, doc = "", None
            continue
        if block is None:
            continue
        stripped = line.strip()
        if stripped.startswith("/*! @name "):
            group = stripped[len("/*! @name "):]
            while i < len(lines) and lines[i].strip() != "@{ */":
                i += 1
            i += 1
            continue
        if stripped == "/// @}":
            group = ""
            continue
        if stripped.startswith("/*!"):
            text = [stripped[3:]]
            while not text[-1].rstrip().endswith("*/") and i < len(lines):
                text.append(lines[i].strip())
                i += 1
            text[-1] = text[-1].rstrip()[:-2]
            doc = " ".join(t.strip() for t in text if t.strip())
            continue
        m = METHOD.match(line)
        if m:
            block[2].append(("method", group, "%s %s(%s)" % (m.group(2), m.group(3), m.group(4)), doc))
            doc = None
            continue
        m = FIELD.match(line)
        if m:
            block[2].append(("field", group, "%s %s" % (m.group(1), m.group(2)), doc))
            doc = None
    return blocks


def readDescriptions(path):
    """{(class or None, name): (text, line)} from the hand-written file."""
    found, key = {}, None
    if not os.path.exists(path):
        return found
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line[0] in " \t":
            if key is None:
                raise SystemExit("%s:%d: a continuation line before any description" % (path, number))
            text, at, written = found[key]
            found[key] = (text + " " + line.strip(), at, written)
            continue
        name, sep, text = line.partition(":")
        note = re.match(r"^class (\w+)$", name.strip())
        if not sep or not (note or re.match(r"^(\w+\.)?\w+#?$", name.strip())):
            raise SystemExit("%s:%d: expected \"name: text\", \"Class.name: text\" or \"class Class: text\""
                             % (path, number))
        owner, _, member = name.strip().rpartition(".")
        # Script names ignore case; so does the file.
        key = (CLASS_NOTE, note.group(1).lower()) if note else (owner.lower() or None, member.lower())
        if key in found:
            raise SystemExit("%s:%d: %s is described twice" % (path, number, name.strip()))
        found[key] = (text.strip(), number, name.strip())
    return found


def itemName(text):
    """The name of a method ("type name(args)") or a field ("type name")."""
    return re.match(r"^\S+ (\w+)", text).group(1) if "(" not in text else re.search(r"(\w+)\(", text).group(1)


def familyKey(key):
    """The key of the numbered family a name belongs to ("layerSortMode5" is
    one of "layerSortMode#"), or None for a name without a number at its end."""
    stem = re.match(r"^(\w*?)\d+$", key[1])
    return (key[0], stem.group(1) + "#") if stem and stem.group(1) else None


def merge(blocks, descriptions, path, notes):
    """Puts the hand-written descriptions in place of the engine's text, and
    the class notes into `notes` (class name -> text); the names described
    that no block has are returned as error lines."""
    used = set()
    for owner, _, items in blocks:
        if owner and (CLASS_NOTE, owner.lower()) in descriptions:
            notes[owner] = descriptions[(CLASS_NOTE, owner.lower())][0]
            used.add((CLASS_NOTE, owner.lower()))
        for n, (kind, group, text, doc) in enumerate(items):
            key = (owner.lower() if owner else None, itemName(text).lower())
            if key not in descriptions:
                key = familyKey(key)
            if key in descriptions:
                items[n] = (kind, group, text, descriptions[key][0])
                used.add(key)
    return ["%s:%d: %s is described but the engine has no such %s" %
            (path, line, written, "class" if owner == CLASS_NOTE else "member" if owner else "function")
            for (owner, name), (_, line, written) in sorted(descriptions.items(), key=lambda kv: kv[1][1])
            if (owner, name) not in used]


def ownItems(blocks):
    """(class or None, items) for every block, with the fields a class takes
    from its parent left out: parents come before children in the dump, so a
    class's own fields are those its parent lacks."""
    fieldsOf = {}
    for name, parent, items in blocks:
        inherited = fieldsOf.get(parent, set()) if name else set()
        fieldsOf[name] = {it[2] for it in items if it[0] == "field"}
        yield name, [it for it in items if it[0] != "field" or it[2] not in inherited]


def undescribed(blocks, path):
    """An error line for each entry the page would show without a description."""
    return ["%s: %s has no description" % (path, (owner + "." if owner else "") + itemName(text))
            for owner, items in ownItems(blocks)
            for _, _, text, doc in items if not doc]


def entry(text, doc):
    return "- `%s`%s" % (text, ": " + doc if doc else "")


def fieldEntries(fields):
    """The lines of a class's fields; a run of three or more numbered fields
    of one type and one description ("int slot0" to "int slot9") is one line."""
    lines, i = [], 0
    while i < len(fields):
        _, _, text, doc = fields[i]
        first = re.match(r"^(\S+ \w*?)(\d+)$", text)
        j = i + 1
        while first and j < len(fields) and fields[j][3] == doc and \
                fields[j][2] == "%s%d" % (first.group(1), int(first.group(2)) + j - i):
            j += 1
        if j - i >= 3:
            lines.append("- `%s` to `%s`%s" % (text, fields[j - 1][2], ": " + doc if doc else ""))
        else:
            lines += [entry(t, d) for _, _, t, d in fields[i:j]]
        i = j
    return lines


def render(blocks, notes):
    out = ["# Script reference", "",
           "Every function, class, method and field a game script can use, as the engine itself",
           "describes them (`dumpConsoleFunctions()`, `dumpConsoleClasses()`). Generated by",
           "tools/makeScriptReference.py, with the descriptions written in docs/descriptions.txt;",
           "do not edit by hand.", ""]
    functions = [b for b in blocks if b[0] is None]
    classes = [b for b in blocks if b[0] is not None]
    out += ["## Functions", ""]
    for _, _, items in functions:
        group = None
        for kind, g, text, doc in items:
            if g != group:
                group = g
                out += ["", "### " + (g or "Other functions"), ""]
            out.append(entry(text, doc))
    out += ["", "## Classes", ""]
    # Each class lists the fields it declares itself.
    ownFields = {name: [it for it in items if it[0] == "field"] for name, items in ownItems(classes)}
    for name, parent, items in sorted(classes, key=lambda b: b[0].lower()):
        own = ownFields[name]
        out += ["", "### " + name, ""]
        if parent:
            out += ["Derives from %s." % parent, ""]
        if name in notes:
            out += [notes[name], ""]
        methods = [it for it in items if it[0] == "method"]
        for _, _, text, doc in methods:
            out.append(entry(text, doc))
        if own:
            if methods:
                out.append("")
            out.append("Fields:")
            out.append("")
            out += fieldEntries(own)
    return "\n".join(out).replace("\n\n\n", "\n\n") + "\n"


def main(args):
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    descriptions = DESCRIPTIONS
    if "--descriptions" in args:
        at = args.index("--descriptions")
        descriptions = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    engine = args[0] if args else os.path.join(ROOT, "build", "quessa")
    blocks = parse(dump(engine))
    path = os.path.relpath(descriptions, ROOT)
    notes = {}
    errors = merge(blocks, readDescriptions(descriptions), path, notes) + undescribed(blocks, path)
    for line in errors:
        print(line)
    if errors:
        return 1
    page = render(blocks, notes)
    if check:
        current = open(PAGE).read() if os.path.exists(PAGE) else ""
        if current != page:
            print("docs/scriptReference.md is out of date: run tools/makeScriptReference.py")
            return 1
        return 0
    os.makedirs(os.path.dirname(PAGE), exist_ok=True)
    with open(PAGE, "w") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
