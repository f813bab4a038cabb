#!/usr/bin/env python3
"""Summarises Google Benchmark JSON files written with --benchmark_out (repetitions, aggregates):
for every benchmark its median, min, max and coefficient of variation of the wall time, and its
median processor time; for every pair named
BM_<What>_<Side> the ratio of each side's median to the peer's (the last side named on the command
line, default Raw); for every benchmark run at several sizes the cost per item at each size against
the smallest (flat = linear).

    report.py [--peer Raw] out1.json [out2.json ...]
"""
import argparse
import json
import re
from collections import defaultdict


def load(paths):
    rows = defaultdict(dict)  # run name -> aggregate -> entry
    for path in paths:
        with open(path) as f:
            data = json.load(f)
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
    ap.add_argument("--peer", default="Raw")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    rows = load(args.files)

    print(f"{'benchmark':58} {'median':>10} {'min':>10} {'max':>10} {'cv':>6} {'cpu med':>10}  unit / counters")
    table = {}
    for name in sorted(rows):
        agg = rows[name]
        med = agg.get("median")
        if not med:
            continue
        unit = med.get("time_unit", "ns")
        t = lambda a: agg[a]["real_time"] if a in agg else float("nan")
        cv = agg["cv"]["real_time"] if "cv" in agg else float("nan")
        counters = {k: v for k, v in med.items() if k in ("heap_MB", "raw_MB", "heap_x_raw")}
        extra = " ".join(f"{k}={v:.2f}" for k, v in counters.items())
        cpu = med["cpu_time"]
        print(f"{name:58} {t('median'):10.2f} {t('min'):10.2f} {t('max'):10.2f} {cv:6.1%} {cpu:10.2f}  {unit} {extra}")
        table[split(name)] = (t("median"), cpu)

    print()
    print("ratio of medians to the peer (wall time, processor time)")
    for (what, side, size), (med, _) in sorted(table.items()):
        if side == args.peer:
            continue
        peer = table.get((what, args.peer, size))
        if not peer:
            peers = [k for k in table if k[0] == what and k[1] != side and k[2] == size]
            peer = table[peers[0]] if peers else None
        if peer:
            print(f"  {what:20} {side:12} {size:>8}: {med / peer[0]:6.2f}x  {table[(what, side, size)][1] / peer[1]:6.2f}x")

    print()
    print("cost per item against the smallest size (1.00 = linear)")
    series = defaultdict(list)
    for (what, side, size), (med, _) in table.items():
        if size:
            series[(what, side)].append((int(size), med / int(size)))
    for key in sorted(series):
        pts = sorted(series[key])
        if len(pts) < 2:
            continue
        base = pts[0][1]
        print(f"  {key[0]:20} {key[1]:12} " + "  ".join(f"{n}: {c / base:5.2f}" for n, c in pts))


if __name__ == "__main__":
    main()
