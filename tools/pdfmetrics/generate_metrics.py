#!/usr/bin/env python3
"""Writes src/pdf/StandardFontMetrics.cpp, the width tables of the PDF writer's built-in font metrics.

The widths of Courier New, Times New Roman and Arial are the advance widths of their metric twins,
the Liberation fonts (Debian package fonts-liberation), read from the TrueType files: each code of
Windows-1252 is mapped to its Unicode character, then through the font's (3,1) cmap to a glyph, whose
advance is scaled to thousandths of the em and rounded half up. The codes that Windows-1252 leaves
undefined take the width of the Windows fonts' missing glyph. The Symbol widths come from the AFM
file of the URW Standard Symbols font (Debian package fonts-urw-base35), metric-compatible with
Symbol; its codes without a glyph, and 160, take 600.

The run checks what the tables must satisfy (fixed pitch, italic and regular sharing widths where the
Windows fonts do, and the column sums) and fails without writing anything when a check fails. The
output depends only on the input files, so running it again gives the same bytes.

Usage: generate_metrics.py [--output PATH] [--liberation DIR] [--symbol-afm FILE]
Only the Python standard library is used.
"""

import argparse
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "src", "pdf", "StandardFontMetrics.cpp"))
DEFAULT_LIBERATION = "/usr/share/fonts/truetype/liberation"
DEFAULT_SYMBOL_AFM = "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.afm"

STYLES = ["Regular", "Bold", "Italic", "BoldItalic"]
UNDEFINED_CP1252 = (127, 129, 141, 143, 144, 157)
# Width of the missing glyph of each Windows font, given to the undefined codes.
MISSING_GLYPH = {"Mono": 600, "Serif": 778, "Sans": 750}
# Column sums the finished tables must give (first to last code of each table).
EXPECTED_SUMS = {
    ("Mono", "Regular"): 134400, ("Mono", "Bold"): 134400,
    ("Mono", "Italic"): 134400, ("Mono", "BoldItalic"): 134400,
    ("Serif", "Regular"): 117941, ("Serif", "Bold"): 122664,
    ("Serif", "Italic"): 116952, ("Serif", "BoldItalic"): 119280,
    ("Sans", "Regular"): 123392, ("Sans", "Bold"): 127623,
    ("Sans", "Italic"): 123392, ("Sans", "BoldItalic"): 127623,
}
SYMBOL_SUM = 132986


class TrueType:
    """The few tables of a TrueType file needed to measure characters."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode("latin-1")] = (offset, length)
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack(">H", self.data[head + 18:head + 20])[0]
        hhea = self.tables["hhea"][0]
        metrics = struct.unpack(">H", self.data[hhea + 34:hhea + 36])[0]
        hmtx = self.tables["hmtx"][0]
        self.advances = [struct.unpack(">H", self.data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(metrics)]
        self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack(">H", self.data[base + 2:base + 4])[0]
        sub = None
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", self.data[base + 4 + 8 * i:base + 12 + 8 * i])
            if platform == 3 and encoding == 1:
                sub = base + offset
        if sub is None or struct.unpack(">H", self.data[sub:sub + 2])[0] != 4:
            raise ValueError("no (3,1) cmap of format 4")
        seg2 = struct.unpack(">H", self.data[sub + 6:sub + 8])[0]
        seg = seg2 // 2
        self.ends = struct.unpack(">%dH" % seg, self.data[sub + 14:sub + 14 + seg2])
        self.starts = struct.unpack(">%dH" % seg, self.data[sub + 16 + seg2:sub + 16 + 2 * seg2])
        self.deltas = struct.unpack(">%dh" % seg, self.data[sub + 16 + 2 * seg2:sub + 16 + 3 * seg2])
        self.range_base = sub + 16 + 3 * seg2
        self.range_offsets = struct.unpack(">%dH" % seg, self.data[self.range_base:self.range_base + seg2])

    def glyph(self, code_point):
        for i, (start, end) in enumerate(zip(self.starts, self.ends)):
            if start <= code_point <= end:
                if self.range_offsets[i] == 0:
                    return (code_point + self.deltas[i]) & 0xFFFF
                at = self.range_base + 2 * i + self.range_offsets[i] + 2 * (code_point - start)
                g = struct.unpack(">H", self.data[at:at + 2])[0]
                return (g + self.deltas[i]) & 0xFFFF if g else 0
        return 0

    def width(self, code_point):
        g = self.glyph(code_point)
        advance = self.advances[min(g, len(self.advances) - 1)]
        return (advance * 1000 + self.units_per_em // 2) // self.units_per_em


def windows_1252_widths(font, missing):
    widths = []
    for code in range(32, 256):
        if code in UNDEFINED_CP1252:
            widths.append(missing)
        else:
            widths.append(font.width(ord(bytes([code]).decode("cp1252"))))
    return widths


def symbol_widths(afm_path):
    afm = {}
    with open(afm_path, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"C (\d+) ; WX (\d+) ;", line)
            if m:
                afm[int(m.group(1))] = int(m.group(2))
    widths = []
    for code in range(30, 256):
        no_glyph = code in (30, 31, 240, 255) or 127 <= code <= 160
        widths.append(600 if no_glyph or code not in afm else afm[code])
    return widths


def fail(message):
    sys.stderr.write("generate_metrics: %s\n" % message)
    sys.exit(1)


def c_table(name, rows, comment):
    out = ["// %s" % comment, "const qint16 %s[%d][%d] = {" % (name, len(rows), len(rows[0]))]
    for row in rows:
        out.append("    {")
        for i in range(0, len(row), 16):
            out.append("        " + ", ".join("%d" % w for w in row[i:i + 16]) + ",")
        out.append("    },")
    out.append("};")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--liberation", default=DEFAULT_LIBERATION)
    parser.add_argument("--symbol-afm", default=DEFAULT_SYMBOL_AFM)
    args = parser.parse_args()

    columns = {}
    for family in ("Mono", "Serif", "Sans"):
        for style in STYLES:
            path = os.path.join(args.liberation, "Liberation%s-%s.ttf" % (family, style))
            widths = windows_1252_widths(TrueType(path), MISSING_GLYPH[family])
            if sum(widths) != EXPECTED_SUMS[(family, style)]:
                fail("%s: width sum %d, expected %d" % (path, sum(widths), EXPECTED_SUMS[(family, style)]))
            columns[(family, style)] = widths

    if any(w != 600 for style in STYLES for w in columns[("Mono", style)]):
        fail("Liberation Mono is not of fixed pitch 600")
    if columns[("Sans", "Italic")] != columns[("Sans", "Regular")] or \
            columns[("Sans", "BoldItalic")] != columns[("Sans", "Bold")]:
        fail("Liberation Sans italic widths differ from the upright ones")
    symbol = symbol_widths(args.symbol_afm)
    if sum(symbol) != SYMBOL_SUM:
        fail("%s: width sum %d, expected %d" % (args.symbol_afm, sum(symbol), SYMBOL_SUM))

    parts = [
        "// Generated by tools/pdfmetrics/generate_metrics.py; do not edit by hand.",
        "// Advance widths in thousandths of the em, from the Liberation fonts (Courier New, Times New Roman",
        "// and Arial, which they match metric for metric) and from the URW Standard Symbols metrics (Symbol).",
        '#include "StandardFontMetrics.h"',
        "",
        "namespace standard_font_metrics {",
        "",
        "// The tables keep sixteen values a line, one line per row of the code page.",
        "// clang-format off",
        c_table("kCourierNew", [columns[("Mono", "Regular")]],
                "Courier New, codes 32 to 255, every style."),
        "",
        c_table("kTimesNewRoman", [columns[("Serif", s)] for s in STYLES],
                "Times New Roman, codes 32 to 255: regular, bold, italic, bold italic."),
        "",
        c_table("kArial", [columns[("Sans", "Regular")], columns[("Sans", "Bold")]],
                "Arial, codes 32 to 255: regular (italic too), bold (bold italic too)."),
        "",
        c_table("kSymbol", [symbol], "Symbol, codes 30 to 255, every style."),
        "// clang-format on",
        "",
        "} // namespace standard_font_metrics",
        "",
    ]
    text = "\n".join(parts)
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    print("wrote %s" % args.output)


if __name__ == "__main__":
    main()
