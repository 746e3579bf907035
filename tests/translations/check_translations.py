#!/usr/bin/env python3
"""Fails when a translation is not complete for the sources as they are.

usage: check_translations.py LUPDATE SOURCE_DIR TS_FILE...

Each .ts file is refreshed from the sources into a temporary copy, the way
the `update_translations` target refreshes it, so a text added to the code
since the last refresh counts as untranslated too. Then every entry must be
finished and keep its source's placeholders (%1, %n), its access key (&) and
its line breaks. German texts quote with „…“, never with straight quotes, and
the German --help keeps to 80 columns.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HOW_TO_UPDATE = (
    "To update: cmake --build build --target update_translations\n"
    "then translate the new entries (linguist {ts}), mark them finished, and rebuild.")


def placeholders(text):
    return sorted(re.findall(r"%(?:\d+|n)", text))


def access_keys(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


# A pair of straight quotes around a word; one alone is a unit ("5 s" written
# 5").
STRAIGHT_QUOTES = re.compile(r"""(["'])[^"'\s][^"']*\1""")
# The help's own lines: Qt wraps the options' descriptions to fit, but not
# the text above them, whose lines are ours (the texts with line breaks).
HELP_CONTEXT = "CommandLine"
HELP_WIDTH = 80


def language_rules(language, context, text):
    if not language.startswith("de"):
        return None
    if STRAIGHT_QUOTES.search(text):
        return "quotes"
    if context == HELP_CONTEXT and "\n" in text and any(len(line) > HELP_WIDTH for line in text.split("\n")):
        return "too wide"
    return None


def whole_text(element):
    # A control character is an element of its own (<byte value="xd"/>): the
    # text goes on in its tail.
    return "".join(element.itertext()) if element is not None else ""


def problems(ts_path):
    found = []
    root = ET.parse(ts_path).getroot()
    language = root.get("language", "")
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = whole_text(message.find("source"))
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            if kind in ("vanished", "obsolete"):
                continue
            where = f"{name}: {source!r}"
            if kind == "unfinished":
                found.append(f"unfinished  {where}")
                continue
            forms = [whole_text(f) for f in translation.iter("numerusform")] or [whole_text(translation)]
            for text in forms:
                if not text.strip():
                    found.append(f"empty       {where}")
                elif placeholders(text) != placeholders(source) and not (
                        message.get("numerus") == "yes" and set(placeholders(text)) <= set(placeholders(source))):
                    found.append(f"placeholders {where} -> {text!r}")
                elif access_keys(text) != access_keys(source):
                    found.append(f"access key  {where} -> {text!r}")
                elif text.count("\n") != source.count("\n"):
                    found.append(f"line breaks {where} -> {text!r}")
                elif rule := language_rules(language, name, text):
                    found.append(f"{rule:<11} {where} -> {text!r}")
    return found


def main():
    lupdate, source_dir, ts_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for ts in ts_files:
            copy = os.path.join(tmp, os.path.basename(ts))
            shutil.copyfile(ts, copy)
            subprocess.run([lupdate, "-no-obsolete", "-locations", "none", "-silent",
                            os.path.join(source_dir, "src"), "-ts", copy], check=True)
            found = problems(copy)
            if found:
                failed = True
                print(f"{ts}: {len(found)} entries need a translator:")
                for line in found:
                    print("  " + line)
                print(HOW_TO_UPDATE.format(ts=os.path.relpath(ts, source_dir)))
            else:
                print(f"{ts}: complete")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
