#!/usr/bin/env python3
"""Summarises Google Benchmark JSON files written with --benchmark_out (repetitions, aggregates):
for every benchmark its median, min, max and coefficient of variation of the wall time, and its
median processor time (a start-up probe's own, from its probe_cpu_ms counter; "-" where a figure is
missing); for benchmarks named BM_<What>_<Side> the
ratio of each side's median to each peer side of the same What and size (the peers are the sides
named with --peer), each pair preceded by what it compares; for every benchmark run at several sizes
the cost per item at each size, and against the smallest (flat = linear); for the benchmarks that write
a PDF file, its size beside the size of the same pages made with cairo.

    report.py [--peer Raw,PlainRead,...] out1.json [out2.json ...]
"""
import argparse
import json
import re
from collections import defaultdict


# the time units of Google Benchmark, in milliseconds
PER_MS = {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}


# What each pair compares, by the benchmark's What (BM_<What>_<Side>): the work of the program's side,
# and the same work done by the peer.
PAIRS = {
    "Insert": "rows of the waste module table added one commit each, from preparing the statement to "
              "closing the connection: the data layer's updatable recordset against raw sqlite3 inserts",
    "Read": "the whole table read into memory: the layer's static recordset against raw sqlite3 rows kept "
            "as variants",
    "Scan": "every field of every row of an open result read as a value: the layer against the raw cells "
            "copied",
    "StartupFirst": "a new process to its idle, painted main window: the program (full delivered database, "
                    "a declaration to restore) against a bare Qt main window and the same widgets made with "
                    "Qt alone",
    "StartupWarm": "start-up again inside a warm process to the idle main window, against a new bare Qt "
                   "main window",
    "GridFill": "10,000 rows of 8 columns filled with the same texts: the editable grid against QTableWidget",
    "GridScroll": "the filled rows scrolled end to end a page at a time, painting after every step: the grid "
                  "against QTableWidget",
    "GridFillAndScroll": "both of the above in one run",
    "RifTree": "the waste-code tree opened on the full list (the query, the nodes, the window, the given code "
               "selected, the first paint) against a QTreeWidget that reads the same rows with the same "
               "query (raw sqlite3), fills the same items and is shown and painted the same way",
    "Export": "the export of the declarations to a submission file on disk against the same statements "
              "through raw sqlite3, one read transaction per declaration, every cell read by its type and "
              "written to a file put in place the same way",
    "Checks": "the checks over 1,000 declarations against the same rows read through raw sqlite3 (one read "
              "transaction per declaration) and the same report bytes written and committed the same way "
              "(flushed to the disk, then renamed); the peer does not judge, it writes what the checks found",
    "ChecksWriterTrial": "the checks with the submission writer's trial against the Checks peer plus what "
                         "the writer reads (every cell by its type) and formats",
    "ExportAsUser": "the export as the user runs it from the menu over 1,000 declarations (the dialog, the "
                    "checks window's marking run with the writer's trial after its 250 ms wait, the save "
                    "dialog answered at once, the writer over the 500 that pass, the history) against the "
                    "Marking peer with the trial's reads, the Export peer over the marked declarations and "
                    "the history's writes in one transaction, in a row",
    "MenuToIdle": "a card from its menu item, or a module from its card's button (CARD-MODULE), to its window "
                  "painted and the event loop idle, on the xcb platform with 5,000 declarations; timed alone, "
                  "the goal is 150 ms",
    "Marking": "the marking run before an export (the checks, every flag cleared and each passing "
               "declaration's flag set, in one write transaction) against the Checks peer doing the same "
               "writes in one transaction",
    "NavigatorOpen": "card SA1 opened on the first of 5,000 declarations of one tax code (its query reads "
                     "the 5,000 rows; the window built and the first row shown) against the plain read of "
                     "the same rows through raw sqlite3, every cell by its type; the peer builds no window",
    "NavigatorMove": "with card SA1 open, the navigator stepping from the first declaration to the last, "
                     "each row loaded into the card's controls, against the same rows (held in memory on "
                     "both sides) set as text into a plain form with one QLineEdit per column",
    "Pdf200Pages": "a 200-page document of text and rules written by the program's PDF writer and by "
                   "cairo's PDF surface drawing the same content",
    "ImportDisk": "a submission file (every declaration naming four counterpart firms of its own) imported "
                  "as the import dialog runs it (Layer: the reader; Dialog: the dialog's choice, verification "
                  "and import), database on disk, against raw inserts of the same rows with one transaction "
                  "per declaration (RawPerDecl), with one for the file (RawOneTx) and with a savepoint per "
                  "declaration in a transaction committed about once a second (RawSavepoint), as the import "
                  "must commit",
    "ImportMem": "the same import with the database in memory",
    "Verify": "the verification of the same submission files",
    "PrintList": "the list of declarations printed (query, pages, file closed); its file size is set "
                 "beside cairo's for the same pages below",
    "PrintDeclaration": "the whole print of one declaration with a card of every section and its modules; "
                        "its file size is set beside cairo's for the same pages below",
    "ImportFirms": "last year's firms imported through the program's dialog against raw sqlite3 doing the "
                   "same look-ups and inserts with the same commits",
}


def load(paths):
    rows = defaultdict(dict)  # run name -> aggregate -> entry
    origin = {}  # run name -> the program that ran it
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        # the machine's load when the program started (1, 5 and 15 minutes): figures taken on a
        # loaded machine say so
        ctx = data.get("context", {})
        load_avg = " ".join(f"{v:.2f}" for v in ctx.get("load_avg", [])) or "-"
        program = ctx.get("executable", "-")
        print(f"{path}: {program}, {ctx.get('date', '-')}, {ctx.get('num_cpus', '-')} processors, load {load_avg}")
        for b in data["benchmarks"]:
            if b.get("run_type") != "aggregate":
                continue
            rows[b["run_name"]][b["aggregate_name"]] = b
            origin[b["run_name"]] = program.rsplit("/", 1)[-1]
    return rows, origin


def split(run_name):
    # BM_Read_Layer/100000/iterations:1/real_time -> ("Read", "Layer", "100000")
    parts = run_name.split("/")
    m = re.match(r"BM_(.+)_([^_]+)$", parts[0])
    # a benchmark without a side (BM_PrintList/1000) is timed alone: its What without the prefix
    what, side = (m.group(1), m.group(2)) if m else (re.sub(r"^BM_", "", parts[0]), "")
    size = next((p for p in parts[1:] if p.isdigit()), "")
    return what, side, size


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--peer", default="Raw,RawOneTx,RawPerDecl,RawSavepoint,PlainRead,FairRead,BareWindow,SameWidgets,TableWidget,"
                    "TreeWidget,PlainWidgets,Cairo", help="the sides that are peers, comma-separated")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    rows, origin = load(args.files)
    print()

    peers = args.peer.split(",")
    fmt = lambda v, w=10: f"{v:{w}.2f}" if v == v else f"{'-':>{w}}"  # NaN is the only value not equal to itself

    print(f"{'benchmark':58} {'median':>10} {'min':>10} {'max':>10} {'cv':>6} {'cpu med':>10}  unit / counters")
    table = {}
    for name in sorted(rows):
        agg = rows[name]
        med = agg.get("median")
        if not med:
            continue
        unit = med.get("time_unit", "ns")
        t = lambda a: agg[a]["real_time"] if a in agg else float("nan")
        cv = f"{agg['cv']['real_time']:6.1%}" if "cv" in agg else f"{'-':>6}"
        counters = {k: v for k, v in med.items()
                    if k in ("heap_MB", "raw_MB", "heap_x_raw", "peak_MB", "probe_cpu_ms", "report_bytes", "esportabili",
                              "user_ms", "sys_ms")}
        extra = " ".join(f"{k}={v:.2f}" for k, v in counters.items())
        # a start-up probe runs in a process of its own: its processor time is the probe's, not the
        # waiting parent's
        cpu = med["probe_cpu_ms"] * PER_MS[unit] if "probe_cpu_ms" in med else med["cpu_time"]
        print(f"{name:58} {fmt(t('median'))} {fmt(t('min'))} {fmt(t('max'))} {cv} {fmt(cpu)}  {unit} {extra}")
        table[split(name)] = (t("median"), cpu, unit, name)

    # Every ratio with the pair behind it: the two benchmarks (the program that ran them, their medians
    # of wall and processor time) whose medians it divides, under what the pair compares.
    print()
    print("ratio of medians to each peer (wall time, processor time), each with the pair behind it")
    last_what = None
    for (what, side, size), (med, cpu, unit, name) in sorted(table.items()):
        if side in peers:
            continue
        for peer in peers:
            other = table.get((what, peer, size))
            if not (other and other[0] > 0 and other[1] > 0):
                continue
            if what != last_what:
                last_what = what
                print(f"  {what}: {PAIRS.get(what, '(not described)')}")
            print(f"    {side:8} {size:>8} / {peer:12}: {med / other[0]:6.2f}x  {cpu / other[1]:6.2f}x")
            print(f"      {name} [{origin.get(name, '-')}]: {med:.4g} {unit}, cpu {cpu:.4g} {unit}")
            print(f"      {other[3]} [{origin.get(other[3], '-')}]: {other[0]:.4g} {other[2]}, cpu {other[1]:.4g} {other[2]}")

    print()
    print("what each pair compares")
    for what in sorted({w for (w, _, _) in table}):
        paired = any(side not in peers and (what, p, size) in table for (w, side, size) in table if w == what
                     for p in peers)
        text = PAIRS.get(what, "(not described)")
        print(f"  {what}: {text if paired else 'timed alone, no peer: ' + text}")

    # the sizes of the PDF files the benchmarks wrote, beside cairo's for the same pages: a file
    # counter of the program's side against the Cairo side's, or against its own cairo_bytes counter
    # (the same pages made by cairo's PDF surface)
    sizes = []
    for name in sorted(rows):
        med = rows[name].get("median", {})
        what, side, size = split(name)
        own = med.get("file_bytes")
        if not own or side == "Cairo":
            continue
        cairo = med.get("cairo_bytes")
        if not cairo:
            other = rows.get(name.replace(f"_{side}", "_Cairo", 1), {}).get("median", {})
            cairo = other.get("file_bytes")
        sizes.append((name, own, cairo))
    if sizes:
        print()
        print("PDF file sizes beside cairo's for the same pages")
        for name, own, cairo in sizes:
            ratio = f"{own / cairo:6.2f}x" if cairo else "     -"
            cairo_kb = f"{cairo / 1024:10.1f}" if cairo else f"{'-':>10}"
            print(f"  {name:56} {own / 1024:10.1f} KB  cairo {cairo_kb} KB  {ratio}")

    print()
    print("cost per item at each size, and against the smallest size (1.00 = linear)")
    series = defaultdict(list)
    for (what, side, size), (med, _, unit, _) in table.items():
        if size and int(size) > 0:
            series[(what, side)].append((int(size), med / int(size), unit))
    for key in sorted(series):
        pts = sorted(series[key])
        base = pts[0][1]
        print(f"  {key[0]:20} {key[1]:12} " +
              "  ".join(f"{n}: {c:.4g} {u} ({c / base:4.2f})" for n, c, u in pts))


if __name__ == "__main__":
    main()
