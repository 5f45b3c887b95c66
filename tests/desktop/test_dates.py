"""Dates under real hands: dates typed into a date box as clerks type them, one Tab stop a date
box, and a saved set of 本月 that brings this month's orders when it is loaded later.

Each case drives the purchase-order window (module 12) of the demo host with real keys and clicks
and checks what a clerk would: the saved set's file, and the rows the query gives (copied from
the result grid with Ctrl+C).
"""

import datetime
import json
import os
import unittest

from desktop import DEMO, SHOTS, DesktopCase, _run, wait_until

PO_WINDOW = "采购单查询"
# The 方案 button at the window's lower left (twips), as the window lays it out.
SETS_BUTTON = (120, 7080, 1095, 375)
# The first line of the 查询方案 dialog's list of sets (twips).
FIRST_SET = (120, 390, 3480, 240)


def sets_file(desk):
    """The saved sets of user 001 in the purchase-order window (None before the first save)."""
    for folder, _, files in os.walk(desk.root):  # the per-user data folder is a hidden one
        if "frmSea_PO.json" in files:
            return os.path.join(folder, "frmSea_PO.json")
    return None


def saved_set(desk, name):
    with open(sets_file(desk), encoding="utf-8") as f:
        doc = json.load(f)
    for s in doc["sets"]:
        if s["name"] == name:
            return s
    raise AssertionError("no set %s in %s" % (name, doc))


def po_page(saved):
    return next(p for p in saved["pages"] if p["page"] == "po")


def sql(desk, database, *statements):
    """The rows of the last statement, as lists of texts (the header line left out)."""
    out = _run([DEMO, "sql", database, *statements], env=desk.env, timeout=60).stdout
    return [line.split("\t") for line in out.splitlines()[1:] if line]


class DatesTest(DesktopCase):
    def open_po_window(self, database):
        self.desk.start_demo(database)
        self.desk.key("Return")  # the launcher opens 采购单查询 (its line is selected)
        return self.desk.wait_title(PO_WINDOW)

    def shot(self, name):
        """The screen now, kept where failing cases' screens are kept (when that is set)."""
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.desk.screenshot(os.path.join(SHOTS, "%s.%s.png" % (self.id(), name)))

    def message(self, owner):
        """Waits for a message box over `owner` and closes it with Enter; returns its title."""
        box = wait_until(lambda: (lambda w: w if w and w != owner else None)(self.desk.active()),
                         timeout=10, what="a message box")
        title = self.desk.title(box)
        self.shot("message")
        self.desk.key("Return")
        self.desk.wait_gone(box)
        self.desk.wait_active(owner)
        return title

    def test_dates_typed_as_clerks_type_them_one_tab_stop_each(self):
        desk = self.desk
        window = self.open_po_window(desk.sample_database())
        today = datetime.date.today()
        # 采购单条件; Tab enters the page: 采购手工单, 类型, then A.开单日期, ticked with Space.
        desk.key("ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "Tab", "Tab", "Tab", "space", "Tab")
        desk.type("2026-10-01")
        desk.key("Tab")
        desk.type("2026/10/31")
        desk.key("Return")  # Enter moves on as Tab: to B.到货日期
        desk.key("space", "Tab")
        desk.type("20261101")
        desk.key("Tab")
        desk.type("11-30")
        desk.key("Tab", "space", "Tab", "Tab")  # C.审核日期 ticked; the second of its dates
        # A day the calendar does not have is refused with a message; the box keeps its date
        # and the focus.
        desk.type("2026-02-30")
        desk.key("Return")
        self.assertEqual(self.message(window), "Talvex63")
        desk.key("Tab", "space")  # one Tab on from there: D.已审核, ticked
        self.shot("typed")

        # Kept as a set with fixed dates: the file holds what the boxes held.
        desk.click_twips(window, *SETS_BUTTON)
        dialog = desk.wait_title("查询方案")
        desk.key("Tab")
        desk.type("typed")
        desk.key("alt+s")
        wait_until(lambda: sets_file(desk), what="the sets file")
        desk.key("Escape")
        desk.wait_gone(dialog)
        page = po_page(saved_set(desk, "typed"))
        dates = {d["picker"]: (d["begin"], d["end"]) for d in page["dates"]}
        self.assertEqual(dates[0], ("2026-10-01", "2026-10-31"))
        self.assertEqual(dates[1], ("2026-11-01", "%d-11-30" % today.year))
        self.assertEqual(dates[2][1], today.isoformat())
        boxes = dict(page["boxes"])
        self.assertEqual([boxes["chkSelect(%d)" % i] for i in (0, 1, 2, 5, 6)], [1, 1, 1, 1, 0])

    def test_a_set_of_this_month_that_chose_every_listed_order_brings_this_months_orders(self):
        desk = self.desk
        today = datetime.date.today()
        first = today.replace(day=1).isoformat()
        database = desk.sample_database()
        # Four orders user 001 may see; every other order lies long ago.
        orders = [row[0] for row in sql(
            desk, database,
            "Select A.PO_NO From PO A,m_Supplier B Where A.Supplier_ID In(Select Supplier_ID "
            "From RightSupplier Where UserNo='001') And A.Supplier_ID=B.Supplier_ID "
            "Order By A.Po_No")][:4]
        self.assertEqual(len(orders), 4)

        def dated(day, numbers):
            sql(desk, database, "Update PO Set CreateDate='%s' Where PO_NO In (%s)" %
                (day, ",".join("'%s'" % n for n in numbers)))
        sql(desk, database, "Update PO Set CreateDate='2001-01-01'")
        dated(first, orders[:3])

        # Saved through the script port: 本月 cannot be picked by hand in the dialog yet. The
        # clerk lists this month's orders and chooses them all (>>), the order number as output.
        fields = desk.demo_script(database, "open 12\ntab 4\ndump ctlRules.lstSrc\nclose\n")
        self.assertEqual(fields.returncode, 0, fields.stderr)
        number_field = fields.stdout.splitlines().index("采购单号")
        saved = desk.demo_script(
            database,
            "open 12\ntab 4\nselect ctlRules.lstSrc %d\nclick ctlRules.cmdMove(0)\n"
            "tab 3\ncheck chkSelect(0) 1\ndate dpkBegin(0) %s\ndate dpkEnd(0) %s\n"
            "click cmdSelect(2)\nclick cmdMoves(1)\nsets-save 本月全部 this-month\nclose\n"
            % (number_field, first, today.isoformat()))
        self.assertEqual(saved.returncode, 0, saved.stderr)
        page = po_page(saved_set(desk, "本月全部"))
        self.assertEqual([c[0] for c in page["chosen"]], orders[:3])

        # Later in the month: one order has moved out of it, a new one has come in.
        dated("2001-01-01", orders[:1])
        dated(first, orders[3:])

        window = self.open_po_window(database)
        desk.click_twips(window, *SETS_BUTTON)
        dialog = desk.wait_title("查询方案")
        desk.click_twips(dialog, *FIRST_SET)
        self.shot("loading")
        desk.key("alt+l")  # 载入
        desk.wait_gone(dialog)
        desk.wait_active(window)
        desk.key("alt+o")  # 确定: the result page shows
        shown = self.copied_cells(window)
        self.assertEqual([n for n in orders if n in shown], orders[1:], shown[:2000])

    def copied_cells(self, window):
        """The texts of the result grid's cells, copied with Ctrl+A and Ctrl+C."""
        desk = self.desk
        x, y, width, height = desk.geometry(window)
        # A cell in the grid, which fills the result page.
        desk.click(window, width // 3, height // 3)
        desk.key("ctrl+a", "ctrl+c")
        return wait_until(desk.clipboard, what="the copied cells")


if __name__ == "__main__":
    unittest.main()
