#!/usr/bin/python3
"""Reads an .xls or .xlsx file with xlrd (an independent reader) and prints
what the export tests check, as JSON on stdout.

usage: read_spreadsheet.py FILE [--rows N]

For every sheet: its name, row and column counts, the cells of the first N
rows and of the last row (all rows without --rows) as [type, value] pairs
(type "empty", "text", "number" or "date"; a date as "YYYY-MM-DD HH:MM:SS",
with ".mmm" after it when it has milliseconds),
the column widths and the fonts the cells use (for .xls, of the dumped rows),
the number format of every dumped cell ("cellFormats": per row, one format
string per column, "" for the general format or an empty cell); "log" holds
whatever xlrd reported while reading (warnings about a malformed file),
normally nothing.

Column widths: for .xls the COLINFO width (1/256 of a digit width); for .xlsx
the <col width> attribute of the sheet XML. Fonts: the name and height in
twips of the font of every non-empty cell, from xlrd's formatting information
(.xls) or from styles.xml (.xlsx).
"""
import io
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import xlrd

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def cell_json(book, cell):
    t = cell.ctype
    if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ["empty", None]
    if t == xlrd.XL_CELL_TEXT:
        return ["text", cell.value]
    if t == xlrd.XL_CELL_NUMBER:
        return ["number", cell.value]
    if t == xlrd.XL_CELL_DATE:
        # To the millisecond: the day from xlrd, the time of day from the
        # serial's fraction (xlrd rounds it to the second).
        days, ms = divmod(int(round(cell.value * 86400000)), 86400000)
        y, mo, d, _, _, _ = xlrd.xldate_as_tuple(days, book.datemode)
        h, ms = divmod(ms, 3600000)
        mi, ms = divmod(ms, 60000)
        s, ms = divmod(ms, 1000)
        text = "%04d-%02d-%02d %02d:%02d:%02d" % (y, mo, d, h, mi, s)
        return ["date", text + (".%03d" % ms if ms else "")]
    return ["other:%d" % t, repr(cell.value)]


def rows_to_dump(sheet, limit):
    if limit is None or sheet.nrows <= limit + 1:
        return list(range(sheet.nrows))
    return list(range(limit)) + [sheet.nrows - 1]


def xlsx_extras(path):
    """Column widths and cell fonts per sheet, read from the package XML."""
    z = zipfile.ZipFile(path)
    styles = ET.fromstring(z.read("xl/styles.xml"))
    fonts = []
    for f in styles.find("m:fonts", NS):
        name = f.find("m:name", NS)
        size = f.find("m:sz", NS)
        fonts.append([name.get("val") if name is not None else None,
                      round(float(size.get("val")) * 20) if size is not None else None])
    xf_fonts = [int(xf.get("fontId", "0")) for xf in styles.find("m:cellXfs", NS)]
    # The standard's built-in number formats a writer may refer to without
    # writing them out (those a number of decimals can become).
    numfmts = {1: "0", 2: "0.00"}
    nf = styles.find("m:numFmts", NS)
    if nf is not None:
        for f in nf:
            numfmts[int(f.get("numFmtId"))] = f.get("formatCode")
    xf_formats = [numfmts.get(int(xf.get("numFmtId", "0")), "")
                  for xf in styles.find("m:cellXfs", NS)]
    sheets = sorted((n for n in z.namelist() if re.match(r"xl/worksheets/sheet\d+\.xml$", n)),
                    key=lambda n: int(re.search(r"(\d+)", n.rsplit("/", 1)[1]).group(1)))
    out = []
    for n in sheets:
        root = ET.fromstring(z.read(n))
        widths = {}
        cols = root.find("m:cols", NS)
        if cols is not None:
            for c in cols:
                for i in range(int(c.get("min")), int(c.get("max")) + 1):
                    widths[str(i - 1)] = float(c.get("width"))
        used = set()
        formats = set()
        cell_formats = {}
        for c in root.iter("{%s}c" % NS["m"]):
            s = int(c.get("s", "0"))
            used.add(tuple(fonts[xf_fonts[s]]))
            if xf_formats[s]:
                formats.add(xf_formats[s])
            m = re.match(r"([A-Z]+)(\d+)$", c.get("r", ""))
            if m:
                col = 0
                for ch in m.group(1):
                    col = col * 26 + ord(ch) - ord("A") + 1
                cell_formats[(int(m.group(2)) - 1, col - 1)] = xf_formats[s]
        out.append({"widths": widths, "fonts": sorted(list(f) for f in used),
                    "formats": sorted(formats), "_cellFormats": cell_formats})
    return out


def main():
    path = sys.argv[1]
    limit = None
    if "--rows" in sys.argv:
        limit = int(sys.argv[sys.argv.index("--rows") + 1])
    is_xlsx = zipfile.is_zipfile(path)
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=not is_xlsx, on_demand=False, logfile=log)
    extras = xlsx_extras(path) if is_xlsx else None
    result = {"format": "xlsx" if is_xlsx else "xls", "sheets": [], "datemode": book.datemode}
    for si in range(book.nsheets):
        sh = book.sheet_by_index(si)
        rows = {}
        for r in rows_to_dump(sh, limit):
            rows[str(r)] = [cell_json(book, sh.cell(r, c)) for c in range(sh.ncols)]
        s = {"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols, "rows": rows}
        if is_xlsx:
            cell_formats = extras[si].pop("_cellFormats")
            s.update(extras[si])
            s["cellFormats"] = {
                str(r): [cell_formats.get((r, c), "") if sh.cell_type(r, c) not in
                         (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) else "" for c in range(sh.ncols)]
                for r in rows_to_dump(sh, limit)}
        else:
            s["widths"] = {str(c): info.width for c, info in sh.colinfo_map.items()}
            fonts = set()
            formats = set()
            cell_formats = {}
            for r in rows_to_dump(sh, limit):
                cell_formats[str(r)] = [""] * sh.ncols
                for c in range(sh.ncols):
                    if sh.cell_type(r, c) in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                        continue
                    xf = book.xf_list[sh.cell_xf_index(r, c)]
                    font = book.font_list[xf.font_index]
                    fonts.add((font.name, font.height))
                    fmt = book.format_map.get(xf.format_key)
                    if fmt is not None and fmt.format_str != "General":
                        formats.add(fmt.format_str)
                        cell_formats[str(r)][c] = fmt.format_str
            s["fonts"] = sorted(list(f) for f in fonts)
            s["formats"] = sorted(formats)
            s["cellFormats"] = cell_formats
        result["sheets"].append(s)
    result["log"] = log.getvalue()
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
