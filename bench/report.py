#!/usr/bin/env python3
"""Summarises Google Benchmark JSON files written with --benchmark_out (repetitions, aggregates):
for every benchmark its median, min, max and coefficient of variation of the wall time, and its
median processor time (a start-up probe's own, from its probe_cpu_ms counter; "-" where a figure is
missing); for benchmarks named BM_<What>_<Side> the
ratio of each side's median to each peer side of the same What and size (the peers are the sides
named with --peer); for every benchmark run at several sizes the cost per item at each size, and
against the smallest (flat = linear).

    report.py [--peer Raw,PlainRead,...] out1.json [out2.json ...]
"""
import argparse
import json
import re
from collections import defaultdict


# the time units of Google Benchmark, in milliseconds
PER_MS = {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}


def load(paths):
    rows = defaultdict(dict)  # run name -> aggregate -> entry
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        # the machine's load when the program started (1, 5 and 15 minutes): figures taken on a
        # loaded machine say so
        ctx = data.get("context", {})
        load_avg = " ".join(f"{v:.2f}" for v in ctx.get("load_avg", [])) or "-"
        print(f"{path}: {ctx.get('date', '-')}, {ctx.get('num_cpus', '-')} processors, load {load_avg}")
        for b in data["benchmarks"]:
            if b.get("run_type") != "aggregate":
                continue
            rows[b["run_name"]][b["aggregate_name"]] = b
    return rows


def split(run_name):
    # BM_Read_Layer/100000/iterations:1/real_time -> ("Read", "Layer", "100000")
    parts = run_name.split("/")
    m = re.match(r"BM_(.+)_([^_]+)$", parts[0])
    what, side = (m.group(1), m.group(2)) if m else (parts[0], "")
    size = next((p for p in parts[1:] if p.isdigit()), "")
    return what, side, size


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--peer", default="Raw,RawOneTx,RawPerDecl,PlainRead,FairRead,BareWindow,SameWidgets,TableWidget,"
                    "TreeWidget,Cairo", help="the sides that are peers, comma-separated")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    rows = load(args.files)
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
        counters = {k: v for k, v in med.items() if k in ("heap_MB", "raw_MB", "heap_x_raw", "peak_MB", "probe_cpu_ms")}
        extra = " ".join(f"{k}={v:.2f}" for k, v in counters.items())
        # a start-up probe runs in a process of its own: its processor time is the probe's, not the
        # waiting parent's
        cpu = med["probe_cpu_ms"] * PER_MS[unit] if "probe_cpu_ms" in med else med["cpu_time"]
        print(f"{name:58} {fmt(t('median'))} {fmt(t('min'))} {fmt(t('max'))} {cv} {fmt(cpu)}  {unit} {extra}")
        table[split(name)] = (t("median"), cpu, unit)

    print()
    print("ratio of medians to each peer (wall time, processor time)")
    for (what, side, size), (med, cpu, _) in sorted(table.items()):
        if side in peers:
            continue
        for peer in peers:
            other = table.get((what, peer, size))
            if other and other[0] > 0 and other[1] > 0:
                print(f"  {what:20} {side:8} {size:>8} / {peer:12}: {med / other[0]:6.2f}x  {cpu / other[1]:6.2f}x")

    print()
    print("cost per item at each size, and against the smallest size (1.00 = linear)")
    series = defaultdict(list)
    for (what, side, size), (med, _, unit) in table.items():
        if size and int(size) > 0:
            series[(what, side)].append((int(size), med / int(size), unit))
    for key in sorted(series):
        pts = sorted(series[key])
        base = pts[0][1]
        print(f"  {key[0]:20} {key[1]:12} " +
              "  ".join(f"{n}: {c:.4g} {u} ({c / base:4.2f})" for n, c, u in pts))


if __name__ == "__main__":
    main()
