"""Prints, as JSON, the accessibility tree of the windows whose title matches a pattern, as a
screen reader reads it through the desktop's accessibility bus (AT-SPI).

Run with a Python that has pyatspi (Debian's python3-pyatspi: /usr/bin/python3), with the
DBUS_SESSION_BUS_ADDRESS of the session the program runs in:
    python3 atspi_tree.py TITLE_PATTERN [--press NAME | --select TEXT]
With --press, the window's first button or tab of that name showing is pressed (its AT-SPI
action, as a screen reader user presses it) instead, and nothing is printed; with --select, the
first table cell reading TEXT is selected. A NAME ending in * names any that begins so.
Each node: role, name, description, states (focusable, showing, focused), its children; a table
or list also its row and column counts, its column headers and the text of its first cells (a
large list is not walked whole).
"""

import json
import re
import sys

import pyatspi

MAX_ITEMS = 12  # the cells or lines of a table or list that are read


def node(acc, depth=0):
    states = acc.getState()
    out = {
        "role": acc.getRoleName(),
        "name": acc.name or "",
        "description": acc.description or "",
        "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
        "showing": states.contains(pyatspi.STATE_SHOWING),
        "focused": states.contains(pyatspi.STATE_FOCUSED),
        "children": [],
    }
    role = acc.getRole()
    many = role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST,
                    pyatspi.ROLE_TREE)
    if many:
        try:
            table = acc.queryTable()
            out["rows"] = table.nRows
            out["columns"] = table.nColumns
            headers = []
            for c in range(table.nColumns):
                h = table.getColumnHeader(c)
                headers.append(h.name if h else table.getColumnDescription(c))
            out["headers"] = headers
            cells = []
            for r in range(min(table.nRows, max(3, 200 // max(1, table.nColumns)))):
                row = []
                for c in range(table.nColumns):
                    cell = table.getAccessibleAt(r, c)
                    row.append(cell.name if cell else None)
                cells.append(row)
            out["cells"] = cells
        except NotImplementedError:
            pass
    if depth > 30:
        return out
    count = acc.childCount
    for i in range(min(count, MAX_ITEMS) if many else count):
        child = acc.getChildAtIndex(i)
        if child is not None:
            out["children"].append(node(child, depth + 1))
    return out


def find(acc, roles, name):
    """The first control showing of one of `roles` named `name` under `acc`."""
    named = acc.name == name or (name.endswith("*") and (acc.name or "").startswith(name[:-1]))
    if acc.getRole() in roles and named and (
            roles == (pyatspi.ROLE_TABLE_CELL,) or acc.getState().contains(pyatspi.STATE_SHOWING)):
        return acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        found = child is not None and find(child, roles, name)
        if found:
            return found
    return None


def main():
    pattern = re.compile(sys.argv[1])
    press = sys.argv[3] if len(sys.argv) > 3 else None
    roles = (pyatspi.ROLE_TABLE_CELL,) if sys.argv[2:3] == ["--select"] else \
        (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PAGE_TAB)
    windows = []
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for win in app:
            if win is None or not pattern.search(win.name or ""):
                continue
            if press is None:
                windows.append(node(win))
                continue
            target = find(win, roles, press)
            if target is None:
                sys.exit("no control " + press)
            if not target.getState().contains(pyatspi.STATE_SELECTED):
                target.queryAction().doAction(0)
            return
    if press is not None:
        sys.exit("no window " + sys.argv[1])
    json.dump(windows, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
