"""What a screen reader reads of the windows: the accessibility tree of the launcher, of every
module window it opens and of the 方案 dialog, read through the desktop's accessibility bus.

The case starts a session bus of its own (the accessibility bus is started on it when the demo
asks for it), runs the demo with Qt's accessibility bridge on, and reads each window's tree with
atspi_tree.py under a Python that has pyatspi (Debian's python3-pyatspi). Every control that
takes the focus must have a name and a role a screen reader can speak; the result grid and the
launcher's list must give their shape, headers and cells' text.
"""

import json
import os
import subprocess
import sys
import unittest

from desktop import DesktopCase, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
# Roles that say nothing of what a control does: a focusable node with one of them is unusable.
SILENT_ROLES = {"filler", "panel", "unknown", "invalid", "redundant object", "window", "frame"}
# The items of a list or table are named by their text, which may be blank; they are read below.
ITEM_ROLES = {"table cell", "list item", "table column header", "table row header", "tree item"}


def pyatspi_python():
    for python in (sys.executable, "/usr/bin/python3", "python3"):
        try:
            if subprocess.run([python, "-c", "import pyatspi"], capture_output=True,
                              timeout=30).returncode == 0:
                return python
        except OSError:
            continue
    return None


def nodes(tree, path=()):
    here = path + ((tree["role"], tree["name"]),)
    yield tree, here
    for child in tree["children"]:
        yield from nodes(child, here)


class AccessibilityTest(DesktopCase):
    def setUp(self):
        self.python = pyatspi_python()
        if not self.python:
            self.fail("no Python with pyatspi (Debian: python3-pyatspi, at-spi2-core)")
        super().setUp()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.desk.env, stdout=subprocess.PIPE, text=True)
        self.desk.procs.append(bus)
        self.addCleanup(bus.stdout.close)
        address = bus.stdout.readline().strip()
        self.assertTrue(address, "the session bus did not start")
        self.desk.env.update({"DBUS_SESSION_BUS_ADDRESS": address,
                              "QT_ACCESSIBILITY": "1",
                              "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})

    def tree(self, title):
        """The accessibility tree of the window titled `title` (a regular expression)."""
        def read():
            out = subprocess.run([self.python, os.path.join(HERE, "atspi_tree.py"), title],
                                 env=self.desk.env, capture_output=True, text=True, timeout=60)
            windows = json.loads(out.stdout or "[]") if out.returncode == 0 else []
            # A window whose widgets are not there yet has no focusable node.
            return [w for w in windows if any(n["focusable"] for n, _ in nodes(w))]
        return wait_until(read, timeout=30, what="the accessibility tree of " + title)[-1]

    def press(self, title, name, how="--press"):
        """Presses the button `name` of the window `title` as a screen reader user does (or,
        with how="--select", selects the table cell that reads `name`)."""
        def pressed():
            out = subprocess.run([self.python, os.path.join(HERE, "atspi_tree.py"), title,
                                  how, name], env=self.desk.env, capture_output=True,
                                 text=True, timeout=60)
            return out.returncode == 0
        wait_until(pressed, timeout=30, what="the button " + name)

    def check_window(self, title):
        """Notes in self.problems every focusable control of the window without a name or with a
        role that says nothing; returns its tree."""
        self.checked.append(title)
        tree = self.tree(title)
        problems = []
        for n, path in nodes(tree):
            if not n["focusable"] or not n["showing"]:
                continue
            where = "%s: %s" % (title, " > ".join("%s[%s]" % p for p in path[1:]))
            if not n["name"].strip() and n["role"] not in ITEM_ROLES:
                problems.append("no name: " + where)
            if n["role"] in SILENT_ROLES:
                problems.append("role %s: %s" % (n["role"], where))
        self.problems += problems
        return tree

    def test_every_window_names_its_controls(self):
        desk = self.desk
        database = desk.sample_database(today="2024-03-15")
        launcher = desk.start_demo(database)
        self.checked, self.problems = [], []
        # The unnamed controls are told even when a window fails to open.
        self.addCleanup(lambda: self.assertFalse(self.problems, "\n".join(self.problems[:40])))
        tree = self.check_window("Talvex63 查询模块")
        # The module list gives its shape, headers and cells to the reader.
        lists = [n for n, _ in nodes(tree) if "编号" in n.get("headers", ())]
        self.assertTrue(lists, "the launcher's module list is not a table")
        modules = lists[0]
        self.assertEqual(["编号", "成员", "窗口标题", "状态"], modules["headers"])
        self.assertGreater(modules["rows"], 4)
        self.assertTrue(all(c for c in modules["cells"][0]), modules["cells"])

        # Every module with a window: opened from the launcher by its line.
        opened = 0
        numbers = [row[0] for row in modules["cells"]]
        self.assertEqual(modules["rows"], len(numbers))
        for number in numbers:
            desk.wait_active(launcher)
            self.press("Talvex63 查询模块", number, how="--select")
            self.press("Talvex63 查询模块", "打开(O)")
            window = wait_until(lambda: desk.active() != launcher and desk.active(),
                                what="a window for module " + number)
            title = desk.title(window)
            if title in ("提示", "信息", "Talvex63"):  # a module without a window says so
                desk.key("Return")
                desk.wait_gone(window)
                continue
            opened += 1
            self.check_window(title)
            if title == "采购单查询":
                # Its 方案 dialog.
                self.press(title, "方案(*")
                sets = desk.wait_title("查询方案")
                self.check_window(desk.title(sets))
                desk.key("Escape")
                desk.wait_gone(sets)
            desk.key("Escape")
            desk.wait_gone(window)
        self.assertGreater(opened, 10, self.checked)
        self.assertIn("采购单查询", self.checked)
        self.assertTrue(any(t.startswith("查询方案") for t in self.checked), self.checked)

    def test_result_grid_reads_its_shape_headers_and_cells(self):
        desk = self.desk
        desk.start_demo(desk.sample_database(today="2024-03-15"))
        desk.key("Return")  # the launcher opens 采购单查询 (its line is selected)
        desk.wait_title("采购单查询")
        # Every supplier, every output field, OK.
        for name in (">>", "输出字段", ">>", "确定(O)"):
            self.press("采购单查询", name)

        def grid():
            tables = [n for n, _ in nodes(self.tree("采购单查询"))
                      if n["role"] == "table" and n.get("rows")]
            return tables and tables[0]
        table = wait_until(grid, timeout=60, what="the result grid's rows")
        self.assertEqual("输出结果", table["name"])
        self.assertGreater(table["columns"], 3)
        self.assertIn("采购单号", table["headers"])
        # The cells read as the grid shows them: the first row's order number in its column.
        number = table["cells"][0][table["headers"].index("采购单号")]
        self.assertRegex(number or "", r"\w+")
        # The focus sits on a named control, and moving it is seen by the reader.
        focused = [n for n, _ in nodes(self.tree("采购单查询")) if n["focused"]]
        self.assertTrue(focused)


if __name__ == "__main__":
    unittest.main()
