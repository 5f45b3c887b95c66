"""Combo boxes under real hands: the keys and clicks of a person, in a real X display.

What a combo box shows must be what it holds: what filters, and what a saved set keeps. Each case
chooses in a combo box as a person does (the arrow keys on the closed box, the open list by keys
or by the mouse, typing) and then checks the saved set's file, the text the box shows (copied
from it with Ctrl+A, Ctrl+C) and which window is open.
"""

import glob
import json
import os
import time
import unittest

from desktop import DesktopCase, wait_until

PO_WINDOW = "采购单查询"
SETS_DIALOG = "查询方案"

# Twips of the controls the cases reach by the mouse, as the windows lay them out.
SETS_BUTTON = (120, 7080, 1095, 375)  # 方案... on a query window
SET_NAME = (3780, 390, 2820, 315)     # the dialog's 方案名称
SET_DATES = (3780, 1080, 2820, 315)   # the dialog's 日期范围
SET_SAVE = (3780, 1560, 1350, 375)    # the dialog's 保存


def visible_windows(desk):
    return set(desk.xdotool("search", "--onlyvisible", "--classname", ".", check=False).split())


def click_list_line(desk, open_list, line, lines):
    """Opens a drop-down list by `open_list` and clicks its line `line` (of `lines`): the list is
    the window that shows up."""
    before = visible_windows(desk)
    open_list()
    popup = wait_until(lambda: visible_windows(desk) - before, what="the open list")
    x, y, width, height = desk.geometry(sorted(popup)[-1])
    time.sleep(0.3)
    desk.xdotool("mousemove", str(x + width // 3), str(y + int((line + 0.5) * height / lines)))
    time.sleep(0.15)
    desk.xdotool("click", "1")
    time.sleep(0.4)


class ComboCase(DesktopCase):
    def open_po_window(self):
        db = self.desk.sample_database(today="2026-12-14")
        self.desk.start_demo(db)
        self.desk.key("Tab", "Return")  # the launcher's list starts on 采购单查询
        return self.desk.wait_title(PO_WINDOW)

    def open_sets_dialog(self, window):
        self.desk.click_twips(window, *SETS_BUTTON)
        return self.desk.wait_title(SETS_DIALOG)

    def saved_sets(self, user="*"):
        """The sets of the saved-set files (of every user unless one is named), by name."""
        folder = os.path.join(self.desk.env["XDG_DATA_HOME"], "talvex63", "condition_sets", user)
        sets = {}
        for path in glob.glob(os.path.join(folder, "*.json")):
            with open(path, encoding="utf-8") as f:
                for s in json.load(f).get("sets", []):
                    sets[s["name"]] = s
        return sets

    def save_set(self, dialog, name, user="*"):
        self.desk.click_twips(dialog, *SET_NAME)
        self.desk.key("ctrl+a")
        self.desk.type(name)
        self.desk.click_twips(dialog, *SET_SAVE)
        return wait_until(lambda: self.saved_sets(user).get(name), what="the set " + name)

    def shown_text(self):
        """The text of the focused box, as Ctrl+A, Ctrl+C copies it."""
        self.desk.key("ctrl+a", "ctrl+c")
        return self.desk.clipboard()


def ranges(saved):
    """The date ranges a saved set keeps (one for each date box of its pages)."""
    return {d["range"] for page in saved["pages"] for d in page["dates"]}


def picks(saved):
    """What a saved set keeps of each combo box: picked lines and typed texts."""
    out = {}
    for page in saved["pages"]:
        out.update(dict(page["texts"]))
        out.update(dict(page["picks"]))
    return out


class DateRangeOfASet(ComboCase):
    """查询方案's 日期范围, chosen by each hand a person has, is what the saved set keeps."""

    def test_each_way_of_choosing_the_range(self):
        def to_box(desk, dialog):  # 方案名称, then Tab to 日期范围
            desk.click_twips(dialog, *SET_NAME)
            desk.key("Tab")

        def by_mouse(line):
            def act(desk, dialog):
                left, top, width, height = SET_DATES
                # The box's arrow: a click there opens the list of any kind of box.
                click_list_line(desk, lambda: desk.click(dialog, (left + width) // 15 - 8,
                                                         (top + height // 2) // 15), line, 4)
            return act

        cases = [
            # name, what the hand does with the 日期范围 box, the range the set keeps
            ("down", lambda d, w: (to_box(d, w), d.key("Down")), "this-month"),
            ("alt-down-enter", lambda d, w: (to_box(d, w),
                                             d.key("alt+Down", "Down", "Down", "Return")),
             "last-month"),
            ("click-this-month", by_mouse(1), "this-month"),
            ("click-last-7-days", by_mouse(3), "last-7-days"),
            ("typed", lambda d, w: (to_box(d, w), d.type("上月", delay=150)), "last-month"),
        ]
        window = self.open_po_window()
        for name, act, want in cases:
            with self.subTest(name):
                dialog = self.open_sets_dialog(window)
                act(self.desk, dialog)
                self.assertEqual(self.desk.active(), dialog, "the dialog stays open and active")
                self.assertEqual(ranges(self.save_set(dialog, name)), {want})
                self.desk.key("Escape")  # closes the dialog
                self.desk.wait_gone(dialog)
                self.desk.wait_title(PO_WINDOW)

    def test_esc_closes_the_open_list_and_not_the_dialog(self):
        window = self.open_po_window()
        dialog = self.open_sets_dialog(window)
        self.desk.click_twips(dialog, *SET_NAME)
        self.desk.key("Tab", "alt+Down", "Down", "Escape")
        time.sleep(0.5)
        self.assertIn(dialog, self.desk.windows(SETS_DIALOG), "Esc left the dialog open")
        self.assertEqual(self.desk.active(), dialog)
        self.assertEqual(ranges(self.save_set(dialog, "esc")), {"fixed"}, "Esc picks nothing")
        self.desk.key("Escape")  # the dialog's own Esc, the list closed
        self.desk.wait_gone(dialog)
        self.assertEqual(self.desk.active(), window)


class ConditionBoxes(ComboCase):
    """A condition box picked from its open list shows the line it filters by, keeps the focus,
    and a set saved then keeps that line."""

    def test_boxes_picked_from_the_open_list(self):
        cases = [
            # box, keys from the window's tab captions to the box (the page's first Tab stop
            # and on)
            ("comCountry", ["ctrl+Next", "ctrl+Prior", "Tab", "Tab"]),  # 供应商条件 国家
            ("cmbPoType", ["ctrl+Next"] * 3 + ["Tab", "Return"]),       # 采购单条件 类型
        ]
        window = self.open_po_window()
        for box, keys in cases:
            with self.subTest(box):
                self.desk.key(*keys)
                self.desk.key("alt+Down", "Down", "Return")
                time.sleep(0.5)
                shown = self.shown_text()
                self.assertNotEqual(shown.strip(), "", "the box shows the line picked")
                self.assertEqual(self.desk.active(), window)
                dialog = self.open_sets_dialog(window)
                saved = self.save_set(dialog, box)
                self.assertEqual(picks(saved).get(box), shown)
                self.desk.key("Escape")
                self.desk.wait_gone(dialog)
                self.desk.wait_title(PO_WINDOW)


if __name__ == "__main__":
    unittest.main()
