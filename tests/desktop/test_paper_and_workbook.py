"""Paper and workbook under real hands: the purchase-order window (module 12) in a real display.

To Excel: the workbook lands in the desktop's documents folder; the message names the whole path
as text a person can select and copy, and its 打开文件夹 opens the folder; the workbook's date fields
are date cells in the grid's look, and no empty column follows the last field.
打印: the print preview's own print (to a PDF file, as a desktop without a printer offers it) gives
the pages that `print-pdf` gives, with the cells as the grid shows them and the captions over
numbers right-aligned.
"""

import os
import re
import subprocess
import time
import unittest
import zipfile

from desktop import DEMO, DesktopCase, _run, wait_until

TODAY = "2026-12-14"
# The output fields: texts, two date fields (开单日期 has times in the sample, 审核日期 has none),
# numbers with decimals, and the remark field whose class number the grid hides.
FIELDS = ["采购单号", "开单日期", "审核日期", "供应商", "物料名称", "数量", "单价", "金额", "物料备注"]
# Where the controls are, in twips of the window's inside, as the window lays them out: the tab
# strip at (120, 120) with its captions 420 high, the result page's buttons 240 below them.
EXCEL_BUTTON = (240, 780, 1095, 375)
PRINT_BUTTON = (1440, 780, 1095, 375)
GRID = (240, 1245, 11115, 5595)
KEEP = os.environ.get("TALVEX_DESKTOP_SHOTS")


class PaperAndWorkbook(DesktopCase):

    def setUp(self):
        super().setUp()
        self.db = self.desk.sample_database(today=TODAY)
        self.shots = KEEP or os.path.join(self.desk.root, "shots")
        os.makedirs(self.shots, exist_ok=True)
        self._choose_fields()

    def shot(self, name, window=None):
        path = os.path.join(self.shots, "%s_%s.png" % (self.id().rsplit(".", 1)[-1], name))
        self.desk.screenshot(path, window)
        return path

    # -- set-up through the script port ---------------------------------------------------------
    def _choose_fields(self):
        """Makes FIELDS the output fields of module 12 (its rule file, in this desktop's library
        folder), through the script port: the hands below start from a window set up so."""
        listing = self.desk.demo_script(self.db, "open 12\ntab 4\ndump ctlRules.lstSrc\nclose\n")
        self.assertEqual(listing.returncode, 0, listing.stderr)
        source = [l.lstrip("*") for l in listing.stdout.splitlines() if l]
        script = ["open 12", "tab 4"]
        for field in FIELDS:
            index = source.index(field)
            script += ["select ctlRules.lstSrc %d" % index, "click ctlRules.cmdMove(0)"]
            source.pop(index)
        script += ["dump ctlRules.lstDes", "close"]
        done = self.desk.demo_script(self.db, "\n".join(script) + "\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([l.lstrip("*") for l in done.stdout.splitlines() if l], FIELDS)

    # -- hands ----------------------------------------------------------------------------------
    def open_po_window(self):
        launcher = self.desk.start_demo(self.db)
        self.desk.key("Return")  # the launcher opens module 12 (its first choice)
        window = self.desk.wait_title("采购单查询", timeout=30)
        self.desk.key("alt+o")  # 确定(&O)
        # The result tab shows the rows: the row count is in the window's grid; wait for the
        # busy pointer to go by waiting for the window to take keys again.
        time.sleep(2)
        wait_until(lambda: self.desk.active() == window, timeout=60, what="the result")
        return window

    def press(self, window, rect):
        self.desk.click_twips(window, *rect)

    # -- the workbook -------------------------------------------------------------------------
    def test_excel_lands_in_documents_with_a_path_to_copy_and_dates_as_dates(self):
        # A desktop program that opens folders only: the workbook finds no program (and the
        # message shows); 打开文件夹 reaches it.
        nobin = os.path.join(self.desk.root, "nobin")
        os.makedirs(nobin, exist_ok=True)
        opened = os.path.join(self.desk.root, "opened.txt")
        opener = os.path.join(nobin, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nif [ -d "$1" ]; then echo "$1" > %s; exit 0; fi\nexit 1\n' % opened)
        os.chmod(opener, 0o755)
        window = self.open_po_window()
        self.shot("result")
        self.press(window, EXCEL_BUTTON)
        # The export's progress dialog has the library's title too: the message comes after the
        # workbook is there.
        documents = os.path.join(self.desk.home, "Documents", "talvex63")
        legacy = os.path.join(self.desk.home, ".local/share/talvex63/exports")
        wait_until(lambda: any(f.endswith(".xlsx") for d in (documents, legacy)
                               if os.path.isdir(d) for f in os.listdir(d)),
                   timeout=120, what="the workbook")
        time.sleep(1)
        message = self.desk.wait_title("^Talvex63$", timeout=60)
        self.shot("message")
        self.desk.key("ctrl+a", "ctrl+c")
        copied = wait_until(lambda: self.desk.clipboard().strip(), what="the copied path")
        self.assertEqual(os.path.dirname(copied), documents, copied)
        self.assertTrue(copied.endswith(".xlsx"), copied)
        self.assertTrue(os.path.isfile(copied), copied)
        self.assertFalse(os.path.exists(legacy))
        # 打开文件夹(&F): the folder goes to the desktop's program.
        self.desk.key("alt+f")
        folder = wait_until(lambda: read_text(opened).strip(), what="the folder opened")
        self.assertEqual(os.path.normpath(folder), documents)
        self.desk.wait_gone(message)

        book = read_workbook(copied)
        self.check_workbook(book)

    def check_workbook(self, book):
        rows = book["rows"]
        caption = next(r for r in rows if r and r[0][1] == "采购单号")
        # The fields in order, then the remark columns that 物料备注 brings (titled per class).
        self.assertEqual([text for _, text in caption[:len(FIELDS) - 1]], FIELDS[:-1])
        last = len(caption)
        self.assertEqual([col for col, _ in caption], list(range(1, last + 1)))
        # The block is as wide as the fields: every row ends in the same column, and the last
        # column holds something (no bordered blank column after the last field).
        for row in rows[2:]:
            self.assertEqual(row[-1][0], last, row)
        self.assertTrue(any(row[-1][1] for row in rows[2:]), "column %d is empty" % last)
        # Date fields are dates of the sheet (numbers in a date format), in the grid's look: the
        # dates alone where no value has a time, else to the minute.
        looks = {}
        for name in ("开单日期", "审核日期"):
            col = FIELDS.index(name) + 1
            cells = [book["cells"][(r, col)] for r in book["data_rows"] if (r, col) in book["cells"]]
            self.assertGreater(len(cells), 100, name)
            for kind, value, style in cells:
                self.assertEqual(kind, "n", (name, value))
                float(value)
            looks[name] = {book["formats"][style] for _, _, style in cells}
        self.assertEqual(looks["开单日期"], {"yyyy-mm-dd hh:mm"})
        self.assertEqual(looks["审核日期"], {"yyyy-mm-dd"})

    # -- the paper ----------------------------------------------------------------------------
    def test_print_dialog_gives_the_pages_of_print_pdf(self):
        # print-pdf first, through the script port (offscreen, as a terminal runs it).
        scripted = os.path.join(self.desk.root, "scripted.pdf")
        env = self.desk.demo_environment()
        env["QT_QPA_PLATFORM"] = "offscreen"
        script = os.path.join(self.desk.root, "print.txt")
        with open(script, "w") as f:
            f.write("open 12\nclick cmdOK\ndump DBGrid\nprint-pdf DBGrid %s\nclose\n" % scripted)
        run = subprocess.run([DEMO, "script", "--qt", "--data-folder", self.desk.data, self.db,
                              script],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             timeout=300)
        self.assertEqual(run.returncode, 0, run.stderr)
        grid = [line.split("\t") for line in run.stdout.splitlines()]

        window = self.open_po_window()
        self.press(window, PRINT_BUTTON)
        preview = self.desk.wait_title("打印预览", timeout=120)
        self.shot("preview", preview)
        self.print_from_preview(preview)
        # No printer here: the preview's print asks for the PDF file's name.
        wait_until(lambda: self.desk.active() != preview, timeout=60, what="the print dialog")
        time.sleep(1)
        self.shot("print_dialog")
        printed = os.path.join(self.desk.root, "dialog.pdf")
        # Qt's print dialog: the printer (打印到文件 (PDF) where none is installed), then its output
        # file's name two Tab stops on; Enter prints.
        self.desk.key("Tab", "Tab", "ctrl+a")
        self.desk.type(printed)
        self.desk.key("Return")
        wait_until(lambda: os.path.exists(printed) and pdf_pages(self.desk, printed) > 0,
                   timeout=120, what="the printed PDF")
        time.sleep(1)

        pages = pdf_pages(self.desk, printed)
        self.assertEqual(pages, pdf_pages(self.desk, scripted))
        dialog_text = pdf_text(self.desk, printed)
        self.assertEqual(dialog_text, pdf_text(self.desk, scripted))
        self.check_paper(grid, printed, dialog_text)
        for n in (1, pages):
            png = os.path.join(self.shots, "dialog_page%d" % n)
            _run(["pdftoppm", "-png", "-r", "60", "-f", str(n), "-l", str(n), "-singlefile",
                  printed, png], env=self.desk.env, timeout=60)

    def check_paper(self, grid, pdf, text):
        """The paper's cells are the grid's texts, and a caption over numbers stands right."""
        header, rows = grid[0], grid[1:]
        for caption in ("金额", "数量", "审核日期"):
            col = header.index(caption)
            texts = {r[col] for r in rows if len(r) > col and r[col]}
            # Formatted as on screen: each shown text is printed as it is.
            sample = sorted(texts)[:20]
            for t in sample:
                self.assertTrue(t in text, "%s: %s is not on the paper" % (caption, t))
        # The amount caption's right edge is the numbers' right edge on the first page.
        words = pdf_words(self.desk, pdf, 1)
        caption = next(w for w in words if w[4] == "金额")
        amounts = [w for w in words if re.fullmatch(r"-?\d+\.\d+", w[4]) and
                   abs(w[2] - caption[2]) < 3]
        self.assertGreater(len(amounts), 5, "the amounts under 金额 end where it ends")

    def print_from_preview(self, preview):
        """The preview's print button: the last button of its tool bar."""
        x, y, width, height = self.desk.geometry(preview)
        self.desk.click(preview, width - 20, 20)


def read_text(path):
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def read_workbook(path):
    """The first sheet's cells: (row, column) -> (kind, value, style), the rows as lists of
    (column, shown text), the number formats by style, and the data rows (below the captions)."""
    with zipfile.ZipFile(path) as z:
        sheet = z.read("xl/worksheets/sheet1.xml").decode()
        styles = z.read("xl/styles.xml").decode()
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in re.findall(r"<si>(.*?)</si>", z.read("xl/sharedStrings.xml").decode(), re.S):
                strings.append("".join(re.findall(r"<t[^>]*>(.*?)</t>", si, re.S)))
    custom = {int(i): code.replace("&quot;", '"') for i, code in
              re.findall(r'<numFmt numFmtId="(\d+)" formatCode="([^"]*)"', styles)}
    builtin = {0: "General", 49: "@", 14: "m/d/yyyy"}
    xfs = re.search(r"<cellXfs[^>]*>(.*?)</cellXfs>", styles, re.S).group(1)
    formats = []
    for xf in re.findall(r"<xf [^>]*?(?:/>|>.*?</xf>)", xfs, re.S):
        n = int(re.search(r'numFmtId="(\d+)"', xf).group(1))
        formats.append(custom.get(n, builtin.get(n, str(n))))
    cells, rows, data_rows = {}, [], []
    for number, body in re.findall(r'<row r="(\d+)"[^>]*>(.*?)</row>', sheet, re.S):
        row = []
        for ref, attrs, inner in re.findall(r'<c r="([A-Z]+)\d+"([^>]*?)(?:/>|>(.*?)</c>)',
                                            body, re.S):
            col = 0
            for ch in ref:
                col = col * 26 + ord(ch) - 64
            kind = re.search(r't="(\w+)"', attrs)
            kind = kind.group(1) if kind else "n"
            style = re.search(r's="(\d+)"', attrs)
            style = int(style.group(1)) if style else 0
            value = re.search(r"<v>(.*?)</v>", inner or "")
            value = value.group(1) if value else "".join(re.findall(r"<t[^>]*>(.*?)</t>",
                                                                      inner or ""))
            if kind == "s" and value:
                value = strings[int(value)]
            if inner:
                cells[(int(number), col)] = (kind, value, style)
            row.append((col, value))
        rows.append(row)
        if int(number) > 3 and row and row[0][1] != "采购单号":  # not a group's caption row
            data_rows.append(int(number))
    return {"cells": cells, "rows": rows, "formats": formats, "data_rows": data_rows}


def pdf_pages(desk, path):
    out = _run(["pdfinfo", path], env=desk.env, check=False).stdout
    found = re.search(r"^Pages:\s+(\d+)", out, re.M)
    return int(found.group(1)) if found else 0


def pdf_text(desk, path):
    return _run(["pdftotext", "-enc", "UTF-8", path, "-"], env=desk.env, timeout=120).stdout


def pdf_words(desk, path, page):
    """The words of a page as (xMin, yMin, xMax, yMax, text)."""
    out = _run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), path, "-"],
               env=desk.env, timeout=60).stdout
    words = []
    for a, b, c, d, w in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                                    r'yMax="([\d.]+)">(.*?)</word>', out):
        words.append((float(a), float(b), float(c), float(d), w))
    return words


if __name__ == "__main__":
    unittest.main()
