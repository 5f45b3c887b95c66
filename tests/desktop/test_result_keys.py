"""The result under a person's keys: after 确定 the grid has the focus and Ctrl+F finds; the cell
found shows below the find bar; Zoom has a key and a Tab stop; Ctrl+P prints from the print
preview; the totals row stays whole when the grid scrolls; 方案's access key is its own."""

import os
import re
import subprocess
import time
import unittest

from desktop import DesktopCase, wait_until

# The purchase-order window's output fields: every one (the rule file is kept in the data folder).
CHOOSE_ALL_FIELDS = "open 12\ntab 4\nclick ctlRules.cmdMove(1)\nclose\n"
# The supplier page's ">>" (cmdMove(1)), in twips of the window: the tab strip at 120,120, its
# pages 420 below, the button at 6975,1680 (435 x 336) on the page.
ALL_SUPPLIERS = (120 + 6975, 120 + 420 + 1680, 435, 336)


def saturated(px):
    r, g, b = px
    return max(r, g, b) - min(r, g, b) > 60


def highlight_height(rows, x0, y0, x1, y1, min_width=30):
    """The most rows on end in the box that hold at least min_width pixels of its commonest
    saturated colour: the height of the selected table cell's background that shows."""
    counts = {}
    for y in range(y0, y1):
        for px in rows[y][x0:x1]:
            if saturated(px):
                counts[px] = counts.get(px, 0) + 1
    if not counts:
        return 0
    colour = max(counts, key=counts.get)
    best = run = 0
    for y in range(y0, y1):
        run = run + 1 if rows[y][x0:x1].count(colour) >= min_width else 0
        best = max(best, run)
    return best


class ResultKeys(DesktopCase):
    def open_purchase_orders(self):
        """The purchase-order window with every output field chosen and every supplier chosen,
        opened from the launcher."""
        self.db = self.desk.sample_database(today="2026-12-14")
        done = self.desk.demo_script(self.db, CHOOSE_ALL_FIELDS)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.desk.start_demo(self.db)
        self.desk.key("alt+o")  # 打开: 采购单查询, the launcher's first choice
        self.window = self.desk.wait_title("采购单查询")
        self.desk.click_twips(self.window, *ALL_SUPPLIERS)
        return self.window

    def query(self):
        """确定 by its key; waits for the result tab (its grid shows the rows)."""
        self.desk.key("alt+o")
        time.sleep(2.5)
        self.assertEqual(self.desk.active(), self.window, "a message instead of the result: " +
                         self.desk.title())

    def screen_of_window(self):
        # xwininfo tells where the window's inside is on the screen (xdotool's position is off by
        # the window manager's frame).
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.desk.env, check=True,
                              stdout=subprocess.PIPE, text=True).stdout
        value = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
        x, y = value("Absolute upper-left X"), value("Absolute upper-left Y")
        w, h = value("Width"), value("Height")
        width, height, rows = self.desk.screen()
        return x, y, w, h, rows

    def test_after_ok_the_grid_has_the_focus_and_ctrl_f_finds(self):
        self.open_purchase_orders()
        self.query()
        # No Tab: Ctrl+F works at once; Esc closes the bar and Ctrl+C copies the cell found.
        self.desk.key("ctrl+f")
        self.desk.type("PO261200254")
        self.desk.key("Escape", "ctrl+c")
        copied = wait_until(self.desk.clipboard, timeout=5, what="the clipboard")
        lines = copied.splitlines()
        self.assertEqual(len(lines), 2, copied)
        self.assertEqual(lines[1], "PO261200254")
        self.assertEqual(self.desk.title(), "采购单查询")  # Esc closed the bar, not the window

    def first_row(self):
        """The grid's first row as the same query gives it headless: caption -> text."""
        done = self.desk.demo_script(
            self.db, "open 12\nclick cmdMove(1)\nclick cmdOK\ndump DBGrid\nclose\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        return dict(zip(lines[0].split("\t"), lines[1].split("\t")))

    def test_the_cell_found_shows_below_the_find_bar(self):
        window = self.open_purchase_orders()
        self.query()
        # Row 1's 开单日期: a column right of the grid's middle, where the bar lies. The first
        # row's first cells are clicked, so that the search starts there whatever had the focus.
        wanted = self.first_row()["开单日期"]
        self.desk.click(window, 150, 112)
        self.desk.key("ctrl+f")
        self.desk.type(wanted)
        time.sleep(0.5)
        x, y, w, h, rows = self.screen_of_window()
        self.desk.screenshot(os.path.join(self.desk.root, "found.png"))
        # Whole, as tall as a row: not under the bar, not half scrolled out.
        self.assertGreaterEqual(highlight_height(rows, x, y + 40, x + w, y + h - 40), 14,
                                "the cell found is not to be seen whole (under the find bar?)")

    def test_zoom_by_its_key_and_by_tab_and_space(self):
        self.open_purchase_orders()
        self.query()
        self.desk.key("alt+z")
        preview = self.desk.wait_title("查询结果", timeout=15)
        self.assertNotEqual(preview, self.window)
        self.desk.key("Escape")
        self.desk.wait_gone(preview)
        self.desk.wait_active(self.window)
        # From the grid, Shift+Tab reaches the Zoom button; Space presses it.
        self.desk.key("shift+Tab", "space")
        preview = self.desk.wait_title("查询结果", timeout=15)
        self.assertNotEqual(preview, self.window)

    def test_ctrl_p_prints_from_the_print_preview(self):
        window = self.open_purchase_orders()
        self.query()
        self.desk.click(window, 200, 150)
        self.desk.key("ctrl+p")
        preview = self.desk.wait_title("打印预览", timeout=30)
        self.desk.key("ctrl+p")
        # Printing asks where (a printer's dialog, or the PDF file's): a window of its own.
        asked = wait_until(lambda: self.desk.active() not in ("", preview, window) and
                           self.desk.active(), timeout=15, what="printing to start")
        self.assertTrue(re.search("PDF|打印|Print|导出", self.desk.title(asked)),
                        self.desk.title(asked))

    def test_the_totals_label_stays_whole_when_the_grid_scrolls_sideways(self):
        window = self.open_purchase_orders()
        self.query()
        self.desk.click(window, 200, 150)

        def label_pixels():
            # The footer's left end: the label "合计 N 行" (dark text on the strip).
            x, y, w, h, rows = self.screen_of_window()
            grid_bottom = y + (120 + 420 + 705 + 5595) * h // 7500
            dark = set()
            for yy in range(grid_bottom - 40, grid_bottom + 10):
                for xx in range(x + 8, x + 160):
                    if sum(rows[yy][xx]) < 200:
                        dark.add((xx - x, yy - y))
            return dark

        before = label_pixels()
        self.assertGreater(len(before), 40, "no totals label found")
        self.desk.key("End")  # the last column: the grid scrolls right
        time.sleep(0.5)
        after = label_pixels()
        self.desk.screenshot(os.path.join(self.desk.root, "scrolled.png"))
        self.assertEqual(before, after, "the label changed when the grid scrolled (cut?)")


class AccessKeys(DesktopCase):
    """方案's access key is no other caption's in any window that has it, and it opens 查询方案
    on every page (the material page has 过滤纪录(&S))."""

    def controls(self, db, module):
        done = self.desk.demo_script(db, "open %d\ncontrols\nclose\n" % module)
        self.assertEqual(done.returncode, 0, done.stderr)
        return [line.split("\t") for line in done.stdout.splitlines()
                if "\t" in line and not line.startswith("#")]

    @staticmethod
    def key_of(caption):
        m = re.search(r"&([A-Za-z0-9])", caption)
        return m.group(1).upper() if m else None

    def test_the_sets_key_is_its_own_and_opens_the_dialog_on_the_material_page(self):
        db = self.desk.sample_database(today="2026-12-14")
        for module in (12, 13, 21, 23, 27, 81):
            rows = self.controls(db, module)
            sets = [r for r in rows if r[0] == "cmdSets"]
            self.assertEqual(len(sets), 1, module)
            key = self.key_of(sets[0][2])
            self.assertTrue(key, sets[0])
            others = [r[0] + " " + r[2] for r in rows
                      if r[0] != "cmdSets" and len(r) > 2 and self.key_of(r[2]) == key]
            self.assertEqual(others, [], "module %d: Alt+%s is also %s" % (module, key, others))

        # By hand: the window's material page (the third), then 方案's key.
        self.desk.start_demo(db)
        self.desk.key("alt+o")
        window = self.desk.wait_title("采购单查询")
        self.desk.key("ctrl+Tab", "ctrl+Tab")
        self.desk.key("alt+" + key.lower())
        dialog = self.desk.wait_title("查询方案", timeout=10)
        self.assertNotEqual(dialog, window)


if __name__ == "__main__":
    unittest.main()
