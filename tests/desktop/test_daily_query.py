"""A clerk's daily query on the purchase orders, by keyboard alone, in a real display.

Without touching the mouse: module 12 chosen with the arrow keys in the launcher, a supplier
moved to the chosen list, this month's orders listed by a typed date and all chosen, four output
fields, OK, find and copy in the result, the conditions saved as a set of 本月, the window closed
and opened again, the set loaded and OK again, To Excel.., 打印 and Ctrl+P in the preview to a
PDF file. Each step is checked where a person would look: the clipboard, the saved set's file,
the workbook To Excel.. writes and the PDF that is printed.
"""

import datetime
import json
import os
import subprocess
import unittest

from desktop import DEMO, DesktopCase, _run, read_xlsx_rows, wait_until

# The fields moved to the chosen list, in the order they are moved (the field list shows them the
# other way round).
FIELDS = ["金额", "采购单号", "数量", "供应商"]


class DailyQuery(DesktopCase):

    def setUp(self):
        super().setUp()
        self.today = datetime.date.today()
        self.first = self.today.replace(day=1)
        self.db = self.desk.sample_database(today=self.today.isoformat())

    # -- what the database says ----------------------------------------------------------------
    def sql(self, statement):
        out = _run([DEMO, "sql", self.db, statement], env=self.desk.env, timeout=60).stdout
        return [line.split("\t") for line in out.splitlines()[1:] if line]

    def supplier_with_orders(self):
        """The supplier of user 001 with the most orders this month, and its orders."""
        rows = self.sql(
            "Select A.Supplier_ID, A.PO_NO From PO A Where A.Supplier_ID In (Select Supplier_ID "
            "From RightSupplier Where UserNo='001') And A.CreateDate >= '%s' And A.CreateDate < '%s' "
            "And A.PO_NO In (Select PO_NO From POList) Order By A.Supplier_ID, A.PO_NO"
            % (self.first.isoformat(), (self.today + datetime.timedelta(days=1)).isoformat()))
        orders = {}
        for supplier, po in rows:
            orders.setdefault(supplier, set()).add(po)
        self.assertTrue(orders, "no orders this month in the sample database")
        supplier = max(orders, key=lambda s: (len(orders[s]), s))
        return supplier, orders[supplier]

    def list_lines(self, script, control):
        done = self.desk.demo_script(self.db, script + "dump %s\nclose\n" % control)
        self.assertEqual(done.returncode, 0, done.stderr)
        return [line.lstrip("*") for line in done.stdout.splitlines()]

    def sets_file(self):
        for folder, _, files in os.walk(self.desk.root):
            if "frmSea_PO.json" in files:
                return os.path.join(folder, "frmSea_PO.json")
        return None

    # -- hands ---------------------------------------------------------------------------------
    def copied(self, *keys):
        """Presses `keys` (ending in a copy) and waits for the clipboard to change."""
        desk = self.desk
        before = "(cleared)"
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=before, text=True,
                       env=desk.env, timeout=10, check=True)
        desk.key(*keys)
        return wait_until(lambda: (lambda c: c if c and c != before else None)(desk.clipboard()),
                          timeout=15, what="the clipboard after " + " ".join(keys))

    def open_module_12(self):
        desk = self.desk
        desk.wait_title("查询模块")
        # The launcher's list: 1, 2, 10, 11, 12 ... ; the arrow keys choose, Enter opens.
        desk.key("Home", "Down", "Down", "Down", "Down", "Return")
        return desk.wait_title("^采购单查询$")

    def test_a_daily_query_by_keyboard_alone(self):
        desk = self.desk
        supplier, orders = self.supplier_with_orders()
        suppliers = self.list_lines("open 12\n", "List1(0)")
        row = next(i for i, line in enumerate(suppliers) if line.split("\\t")[0] == supplier)
        fields = self.list_lines("open 12\ntab 4\n", "ctlRules.lstSrc")

        desk.start_demo(self.db)
        window = self.open_module_12()

        # 供应商条件: Tab to the supplier list, the supplier's line, > (the next Tab stop).
        desk.key(*["Tab"] * 6)
        desk.key("Home", *["Down"] * row)
        desk.key("Tab", "space")

        # 采购单条件: tick A.开单日期, type the first of the month, list (查询) and choose all (>>).
        desk.key("ctrl+Tab", "ctrl+Tab", "ctrl+Tab")
        desk.key("Tab", "Tab", "Tab", "space", "Tab")
        desk.type(self.first.isoformat())
        # G.未完工 by its key (ticked and unticked again: the focus stays on it), then 查询 next.
        desk.key("alt+g", "alt+g", "Tab", "space")
        wait_until(lambda: self.listed_lines(window) > 0, timeout=30, what="the listed orders")
        # 清除, the listed documents, >, >>.
        desk.key(*["Tab"] * 4, "space")

        # 输出字段: each field chosen with the arrow keys and moved with > (the next Tab stop),
        # the last in the list first, so that the lines above keep their places.
        desk.key("ctrl+Tab", "Tab")
        for index in sorted((fields.index(f) for f in FIELDS), reverse=True):
            desk.key("Home", *["Down"] * index, "Tab", "space", "shift+Tab")

        # OK: the grid has the focus. Find (Ctrl+F, the number, Enter) goes to each of this
        # month's orders of the supplier, and Ctrl+C copies the cell found.
        desk.key("alt+o")
        self.find_each(orders)

        # 方案 (Alt+T): a set named daily of 本月, saved with Alt+S.
        desk.key("alt+t")
        dialog = desk.wait_title("查询方案")
        desk.key("Tab")
        desk.type("daily")
        desk.key("Tab", "alt+Down", "Down", "Return", "alt+s")
        saved = wait_until(lambda: self.saved_set("daily"), what="the saved set")
        ranges = [d["range"] for p in saved["pages"] for d in p.get("dates", [])]
        self.assertIn("this-month", ranges, saved)
        self.assertTrue(any(p.get("chosen_all_listed") for p in saved["pages"]), saved)
        desk.key("Escape")
        desk.wait_gone(dialog)

        # Closed (放弃) and opened again from the launcher; the set loaded (Alt+L) and OK.
        desk.wait_active(window)
        desk.key("alt+c")
        desk.wait_gone(window)
        window = self.open_module_12()
        desk.key("alt+t")
        dialog = desk.wait_title("查询方案")
        desk.key("Tab")  # the name box: 载入 takes the set it names
        desk.type("daily")
        desk.key("alt+l")
        wait_until(lambda: desk.active() != dialog or None, timeout=15, what="the set to load")
        # What the loading says (a message, the dialog left open) is closed as a person would.
        for _ in range(3):
            if desk.active() == window:
                break
            desk.key("Escape")
            wait_until(lambda: desk.active() or None, timeout=5, what="a window")
        desk.wait_title("^采购单查询$")
        desk.key("alt+o")
        self.find_each(orders)

        # To Excel..: three Tab stops back from the grid (Zoom, 打印, To Excel..); the workbook
        # lands in the documents folder, and the message that names it is closed with Enter.
        desk.key("shift+Tab", "shift+Tab", "shift+Tab", "space")
        folder = os.path.join(desk.home, "Documents", "talvex63")
        book = wait_until(lambda: next((os.path.join(folder, f) for f in os.listdir(folder)
                                        if f.endswith(".xlsx")), None)
                          if os.path.isdir(folder) else None, timeout=120, what="the workbook")
        message = desk.wait_title("^Talvex63$", timeout=60)
        desk.key("Return")
        desk.wait_gone(message)
        sheet = read_xlsx_rows(book)
        caption = next(i for i, r in enumerate(sheet) if r[:len(FIELDS)] == FIELDS)
        # Each remark group's caption row heads its rows; the data rows hold the orders.
        self.assertEqual({r[1] for r in sheet[caption + 1:] if len(r) > 1 and r != sheet[caption]},
                         orders)

        # 打印 (the next Tab stop after To Excel..): the print preview; Ctrl+P there: Qt's print
        # dialog, whose file name (a PDF file where there is no printer) is two Tab stops on.
        desk.wait_active(window)
        desk.key("Tab", "space")
        preview = wait_until(lambda: (lambda w: w if w and w != window else None)(desk.active()),
                             timeout=60, what="the print preview")
        desk.key("ctrl+p")
        wait_until(lambda: (lambda w: w if w and w not in (window, preview) else None)(
            desk.active()), timeout=60, what="the print dialog")
        printed = os.path.join(desk.root, "daily.pdf")
        desk.key("Tab", "Tab", "ctrl+a")
        desk.type(printed)
        desk.key("Return")
        wait_until(lambda: os.path.exists(printed) and os.path.getsize(printed) > 0 and
                   b"%%EOF" in open(printed, "rb").read()[-1024:], timeout=120,
                   what="the printed PDF")
        text = _run(["pdftotext", "-layout", printed, "-"], env=desk.env, timeout=60).stdout
        for po in orders:
            self.assertIn(po, text)

    def find_each(self, orders):
        for target in sorted(orders):
            self.desk.key("ctrl+f", "ctrl+a")  # the find box, its last text chosen
            self.desk.type(target)
            self.desk.key("Return", "Escape")
            self.assertEqual(self.copied("ctrl+c").split(), ["采购单号", target])  # caption, cell

    def listed_lines(self, window):
        """How many pixel rows of text the page's list of listed documents shows (its header
        left out): the lower left quarter of the page, where nothing else is drawn."""
        x, y, w, h = self.desk.geometry(window)
        width, _, rows = self.desk.screen()
        left, right = x + int(w * 0.04), x + int(w * 0.46)
        inked = 0
        for row in rows[y + int(h * 0.385): y + int(h * 0.84)]:
            if any(sum(px) < 300 for px in row[left:right]):
                inked += 1
        return inked

    def saved_set(self, name):
        path = self.sets_file()
        if not path:
            return None
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        return next((s for s in doc.get("sets", []) if s["name"] == name), None)


if __name__ == "__main__":
    unittest.main()
