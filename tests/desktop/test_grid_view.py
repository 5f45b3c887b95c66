"""The result grid's view under a person's hands: a click on a column header sorts, Shift+click adds
a key, the header's filter button opens the pop-up that filters by ticks, the cells' menu key
freezes the columns left of the current one while the grid scrolls right; Ctrl+C copies the
rows as the grid shows them."""

import os
import time
import unittest

from desktop import DesktopCase, wait_until

# The purchase-order window's output fields: every one (the rule file is kept in the data folder).
CHOOSE_ALL_FIELDS = "open 12\ntab 4\nclick ctlRules.cmdMove(1)\nclose\n"
# The supplier page's ">>" (cmdMove(1)), in twips of the window.
ALL_SUPPLIERS = (120 + 6975, 120 + 420 + 1680, 435, 336)
GRID_TOP = (120 + 420 + 705) // 15  # the result grid's top, pixels below the window's inside


def header_sections(rows, top, left, right):
    """The data columns' header sections between x = left and right as (x0, x1) pixel ranges,
    and the header's (y0, y1): the header lies between the table's frame (the first dark line
    from `top` down) and its bottom line, its sections parted by lines drawn down its height.
    The corner over the row numbers is left out."""
    def dark_line(y):
        return sum(1 for p in rows[y][left:right] if sum(p) < 600) > (right - left) // 2
    y0 = next(y for y in range(top - 4, top + 12) if dark_line(y)) + 1
    y1 = next(y for y in range(y0 + 1, y0 + 60) if dark_line(y))
    ys = range(y0 + 2, y1 - 2)
    lines = [x for x in range(left + 1, right - 1)
             if all(sum(rows[y][x]) + 45 < min(sum(rows[y][x - 1]), sum(rows[y][x + 1]))
                    for y in ys)]
    # The corner has no line of its own: the first column starts where the row numbers' grey
    # gives way to the white cells, in a row below the header.
    y = y1 + 30
    first = next(x for x in range(lines[0] + 1, right) if min(rows[y][x]) == 255)
    lines = [first - 1] + [x for x in lines if x > first + 8]
    sections = [(a + 1, b) for a, b in zip(lines, lines[1:]) if b - a > 8]
    return sections, (y0, y1)


class GridView(DesktopCase):
    def open_and_query(self):
        self.db = self.desk.sample_database(today="2026-12-14")
        done = self.desk.demo_script(self.db, CHOOSE_ALL_FIELDS)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.desk.start_demo(self.db)
        self.desk.key("alt+o")
        self.window = self.desk.wait_title("采购单查询")
        self.desk.click_twips(self.window, *ALL_SUPPLIERS)
        self.desk.key("alt+o")
        time.sleep(2.5)
        self.assertEqual(self.desk.active(), self.window, "a message instead of the result: " +
                         self.desk.title())
        width, height, self.rows = self.desk.screen(self.window)
        self.sections, self.band = header_sections(self.rows, GRID_TOP, 2, width - 40)
        self.assertGreater(len(self.sections), 5, "no header found")

    def click_header(self, k, shift=False):
        """Clicks the caption of the k-th column shown (from 0), left of its marks."""
        x0, x1 = self.sections[k]
        y = (self.band[0] + self.band[1]) // 2
        if shift:
            self.desk.xdotool("keydown", "shift")
        self.desk.click(self.window, x0 + 6, y)
        if shift:
            self.desk.xdotool("keyup", "shift")

    def click_filter_button(self, k):
        x0, x1 = self.sections[k]
        self.desk.click(self.window, x1 - 3 - 7, (self.band[0] + self.band[1]) // 2)

    def copy_all(self):
        """The grid's rows as Ctrl+A, Ctrl+C copy them: captions, then rows of cells."""
        self.desk.key("ctrl+a", "ctrl+c")
        text = wait_until(self.desk.clipboard, timeout=5, what="the clipboard")
        lines = [line.split("\t") for line in text.rstrip("\n").split("\n")]
        return lines[0], lines[1:]

    def test_header_clicks_sort_and_shift_click_adds_a_key(self):
        self.open_and_query()
        # 交货日期 (a date) and 供应商 (a text): the first two columns shown.
        self.click_header(1)                 # 供应商 ascending
        self.click_header(0, shift=True)     # then 交货日期 ascending
        self.click_header(0, shift=True)     # ... descending
        self.desk.click(self.window, self.sections[2][0] + 10, self.band[1] + 10)
        captions, rows = self.copy_all()
        date, supplier = captions.index("交货日期"), captions.index("供应商")
        self.assertEqual(len(rows), 2641)
        keys = [(r[supplier].encode(), r[date]) for r in rows]
        # Texts by their bytes (the collation's order for Chinese), the dates within each
        # supplier newest first.
        want = sorted(keys, key=lambda k: k[1], reverse=True)
        want = sorted(want, key=lambda k: k[0])
        self.assertEqual(keys, want)
        self.desk.screenshot(os.path.join(self.desk.root, "sorted.png"), self.window)

    def test_the_filter_pop_up_keeps_the_ticked_supplier(self):
        self.open_and_query()
        self.click_filter_button(1)  # 供应商
        time.sleep(0.5)  # a pop-up is no window the window manager makes active
        self.desk.screenshot(os.path.join(self.desk.root, "popup.png"))
        # From the 包含 box: Tab to 全选 (its space clears every tick), Tab to the list, the
        # first supplier ticked by its space; Enter is 确定.
        self.desk.key("Tab", "space", "Tab", "Home", "space", "Return")
        time.sleep(0.5)
        self.desk.click(self.window, self.sections[2][0] + 10, self.band[1] + 10)
        captions, rows = self.copy_all()
        supplier = captions.index("供应商")
        names = {r[supplier] for r in rows}
        self.assertEqual(len(names), 1, names)
        self.assertLess(len(rows), 2641)
        # The first supplier of the list: the least by the collation.
        everyone = self.desk.demo_script(
            self.db, "open 12\nclick cmdMove(1)\nclick cmdOK\ndump DBGrid\nclose\n")
        lines = [line.split("\t") for line in everyone.stdout.splitlines()]
        col = lines[0].index("供应商")
        self.assertEqual(names, {min((l[col] for l in lines[1:]), key=str.encode)})

    def test_frozen_columns_stay_when_the_grid_scrolls_right(self):
        self.open_and_query()
        # The current cell in the fourth column: the three left of it freeze by the key.
        x0, x1 = self.sections[3]
        self.desk.click(self.window, x0 + 10, self.band[1] + 10)
        self.desk.key("ctrl+shift+d")
        time.sleep(0.3)
        _, _, before = self.desk.screen(self.window)
        self.desk.key("End")  # the last column: the grid scrolls right
        time.sleep(0.5)
        _, _, after = self.desk.screen(self.window)
        self.desk.screenshot(os.path.join(self.desk.root, "frozen.png"), self.window)
        frozen = (self.sections[0][0], self.sections[2][1])
        y0, y1 = self.band[0], self.band[1] + 100
        crop = lambda rows, a, b: [row[a:b] for row in rows[y0:y1]]
        self.assertEqual(crop(before, *frozen), crop(after, *frozen),
                         "the frozen columns moved")
        right = (self.sections[3][0] + 4, self.sections[5][1])
        self.assertNotEqual(crop(before, *right), crop(after, *right), "the grid did not scroll")
        # Ctrl+C copies the current cell, the last column's.
        self.desk.key("ctrl+c")
        text = wait_until(self.desk.clipboard, timeout=5, what="the clipboard")
        self.assertEqual(text.split("\n")[0], "颜色")


if __name__ == "__main__":
    unittest.main()
