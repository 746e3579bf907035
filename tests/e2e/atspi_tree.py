#!/usr/bin/env python3
"""The main window as a screen reader sees it, through AT-SPI.

usage: atspi_tree.py PID NAME...

Waits (at most 30 s) for the application with process id PID on the
accessibility bus, prints its tree (role and name, indented), and fails
unless each NAME is found as "role:name" (e.g. "push button:Connect"; a
field's name may also be the label that names it; "named role:name" takes
only the control's own name, as a screen reader reads it), or
when the program shows an alert (a message box: something went wrong).
"""
import sys
import time

import pyatspi


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def walk(node, depth, seen, out):
    try:
        role = node.getRoleName()
        name = node.name or ""
    except Exception:
        return
    # A field is also known by the label that names it (a combo box's own
    # name is its current entry).
    labels = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    labels.append(relation.getTarget(i).name or "")
    except Exception:
        pass
    shown = f"{role}: {name!r}" + (f" labelled {', '.join(map(repr, labels))}" if labels else "")
    out.append(("  " * depth) + shown)
    seen.add(f"{role}:{name}")
    seen.add(f"named {role}:{name}")
    for label in labels:
        seen.add(f"{role}:{label}")
    if depth > 30:
        return
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            walk(child, depth + 1, seen, out)


def main():
    pid = int(sys.argv[1])
    wanted = sys.argv[2:]
    deadline = time.monotonic() + 30
    seen, out = set(), []
    while time.monotonic() < deadline:
        app = find_application(pid)
        if app is not None:
            seen, out = set(), []
            walk(app, 0, seen, out)
            if all(w in seen for w in wanted):
                break
        time.sleep(0.5)
    print("\n".join(out))
    missing = [w for w in wanted if w not in seen]
    alerts = [s for s in seen if s.startswith("alert:")]
    if alerts:
        print("the program shows an alert: " + ", ".join(alerts), file=sys.stderr)
        return 1
    if missing:
        print("not found through AT-SPI: " + ", ".join(missing), file=sys.stderr)
        return 1
    print("found through AT-SPI: " + ", ".join(wanted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
