"""The demo launcher under real hands: the first window a newcomer meets.

The line a person moves to with the arrow keys or double-clicks is the module that opens; the user
box takes a user picked from its list by keys or by the mouse, or typed, and Enter in its open
list only picks. Which module opened is read from the window's title; which user it opened for,
from the folder a set saved in it lands in.
"""

import glob
import os
import time
import unittest

from desktop import DesktopCase, TWIPS_PER_PIXEL, wait_until
from test_combo_boxes import SETS_BUTTON, SET_NAME, SET_SAVE, click_list_line

LAUNCHER = "查询模块"
LIST = (120, 900, 7560, 5040)   # the modules, twips
USER = (1140, 480, 3000, 300)   # 用户编号
START_ROW = 4                   # the list starts on 采购单查询
# The modules of the list's lines, from the top.
TITLES = ["付款单查询", "费用单查询", "供应商查询", "物料报价单查询", "采购单查询", "物料调配出单查询",
          "物料调配入单查询", "采购收货单查询", "采购退货单查询", "生产领用单查询"]


def is_highlight(px):
    r, g, b = px
    return b > 150 and b - r > 60 and b - g > 20


class LauncherCase(DesktopCase):
    def setUp(self):
        super().setUp()
        self.db = self.desk.sample_database(today="2026-12-14")
        self.launcher = self.desk.start_demo(self.db)

    def assert_opens(self, title):
        window = self.desk.wait_title(title)
        self.assertRegex(self.desk.title(window), title)
        return window

    def assert_nothing_opens(self):
        time.sleep(1.5)
        self.assertEqual(self.desk.active(), self.launcher, "a window opened")

    def line_geometry(self):
        """The top and the height in pixels (inside the launcher) of the selected line of the
        list, from the launcher's picture: the band of the selection's colour."""
        _, _, rows = self.desk.screen(self.launcher)
        left = LIST[0] // TWIPS_PER_PIXEL + 20
        band = [y for y in range(LIST[1] // TWIPS_PER_PIXEL, len(rows))
                if sum(is_highlight(px) for px in rows[y][left:left + 100]) > 60]
        self.assertTrue(band, "no selected line shows")
        # The longest run of such rows (a box's focus frame may be blue too).
        runs = [[band[0]]]
        for y in band[1:]:
            if y == runs[-1][-1] + 1:
                runs[-1].append(y)
            else:
                runs.append([y])
        line = max(runs, key=len)
        return line[0], len(line)


class ModuleList(LauncherCase):
    def test_the_line_moved_to_is_the_module_that_opens(self):
        cases = [
            # keys from the user box (the list is the next Tab stop, on the line it was left
            # on), the window that opens
            (["Tab", "Down", "Down", "Down", "Return"], TITLES[START_ROW + 3]),
            (["Tab", "Up", "alt+o"], TITLES[START_ROW + 2]),
            (["Tab", "End", "Home", "Down", "Return"], TITLES[1]),
        ]
        for keys, title in cases:
            with self.subTest(keys=keys):
                self.desk.click_twips(self.launcher, USER[0], USER[1], USER[2] // 3, USER[3])
                self.desk.key(*keys)
                window = self.assert_opens(title)
                self.desk.key("Escape")
                self.desk.wait_gone(window)
                self.desk.wait_active(self.launcher)

    def test_a_double_click_on_a_line_opens_its_module(self):
        top, height = self.line_geometry()
        for row in (START_ROW + 4, START_ROW - 2):
            with self.subTest(row=row):
                self.desk.click(self.launcher, LIST[0] // TWIPS_PER_PIXEL + 60,
                                top + (row - START_ROW) * height + height // 2, repeat=2)
                window = self.assert_opens(TITLES[row])
                self.desk.key("Escape")
                self.desk.wait_gone(window)
                self.desk.wait_active(self.launcher)


class UserBox(LauncherCase):
    """The user a person chooses is the user the module opens for: a set saved there lands in
    that user's folder."""

    def user_of_module(self):
        window = self.assert_opens("采购单查询")
        self.desk.click_twips(window, *SETS_BUTTON)
        dialog = self.desk.wait_title("查询方案")
        self.desk.click_twips(dialog, *SET_NAME)
        self.desk.type("who")
        self.desk.click_twips(dialog, *SET_SAVE)
        root = os.path.join(self.desk.env["XDG_DATA_HOME"], "talvex63", "condition_sets")
        files = wait_until(lambda: glob.glob(os.path.join(root, "*", "*.json")),
                           what="a saved set")
        return os.path.basename(os.path.dirname(files[0]))

    def user_box(self):
        self.desk.click_twips(self.launcher, USER[0], USER[1], USER[2] // 3, USER[3])

    def shown_text(self):
        self.desk.key("ctrl+a", "ctrl+c")
        return self.desk.clipboard()

    def test_the_user_it_starts_with_when_the_box_is_only_passed(self):
        self.user_box()
        self.desk.key("Tab")  # on to the list: leaving the box keeps its user
        self.desk.key("Return")
        self.assertEqual(self.user_of_module(), "001")

    def test_a_user_picked_from_the_open_list_by_keys(self):
        self.user_box()
        self.desk.key("alt+Down", "Down", "Return")
        self.assert_nothing_opens()
        self.assertTrue(self.shown_text().startswith("002"))
        self.desk.key("Return")  # now the window's Enter: 打开
        self.assertEqual(self.user_of_module(), "002")

    def test_a_user_picked_from_the_open_list_by_the_mouse(self):
        left, top, width, height = USER
        click_list_line(self.desk, lambda: self.desk.click(
            self.launcher, (left + width) // TWIPS_PER_PIXEL - 8,
            (top + height // 2) // TWIPS_PER_PIXEL), 2, 3)
        self.assert_nothing_opens()
        self.user_box()
        self.assertTrue(self.shown_text().startswith("003"))
        self.desk.key("alt+o")
        self.assertEqual(self.user_of_module(), "003")

    def test_a_user_typed(self):
        self.user_box()
        self.desk.key("ctrl+a")
        self.desk.type("002")
        self.assertTrue(self.shown_text().startswith("002"))  # completed from the list
        self.desk.key("Return")
        self.assertEqual(self.user_of_module(), "002")


if __name__ == "__main__":
    unittest.main()
