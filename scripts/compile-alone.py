#!/usr/bin/env python3
"""Compiles every source that the unity build puts into a batch by itself, as the build without
batches (the preset dev) compiles it, and fails naming each that does not compile so: a source that
leans on an include, a declaration or a name of a source before it in its batch breaks the dev build
while the batched one stays green.

    compile-alone.py <build folder> [--jobs N]

The commands are the batches' own from <build folder>/compile_commands.json (their flags, warnings
as errors, the precompiled header), each run on one source of the batch instead of the batch, at the
syntax level only (-fsyntax-only: no code is generated, the warnings of the front end are all
given), side by side; a source whose command and files are those of its last pass is not checked
again. Exit status: 0 every source compiles alone; 1 one or more do not; 2 wrong use.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^#include "([^"]+)"\s*$')


def commands(build):
    """The command for each batched source: (source, folder, arguments)."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = []
    for entry in entries:
        batch = entry["file"]
        if not re.search(r"_batches/batch_\d+\.cpp$", batch):
            continue
        args = entry.get("arguments") or shlex.split(entry["command"])
        # the batch's own compilation: "-o <object>" and "-c <batch>" give way to the source's
        # syntax check
        out = []
        skip = False
        for i, a in enumerate(args):
            if skip:
                skip = False
                continue
            if a == "-o":
                skip = True
                continue
            if a == "-c" and i + 1 < len(args) and args[i + 1] == batch:
                skip = True
                continue
            if a == batch:
                continue
            out.append(a)
        # the batch includes each source by its path inside the checkout, found through -idirafter
        roots = [args[i + 1] for i, a in enumerate(args[:-1]) if a == "-idirafter"]
        with open(batch, encoding="utf-8") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                source = next(
                    (os.path.join(r, m.group(1)) for r in roots if os.path.exists(os.path.join(r, m.group(1)))),
                    None,
                )
                if source is None:
                    sys.exit(f"compile-alone: {batch} includes {m.group(1)}, which is not in the checkout")
                found.append((source, entry["directory"], out + ["-fsyntax-only", source]))
    return found


def depfile_paths(path):
    """The files a make-style dependency file names, the target left out."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n", " ")
    text = text.split(":", 1)[1] if ":" in text else ""
    return [p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", text) if p]


def stamp(paths):
    out = []
    for p in paths:
        try:
            st = os.stat(p)
            out.append([p, st.st_mtime_ns, st.st_size])
        except OSError:
            out.append([p, 0, -1])
    return out


class Check:
    """Runs the syntax check of one source unless the same command passed on the same files before:
    each pass is kept in <state>/<hash of the source's path>.json with the command and the times and
    sizes of every file the compiler read (its dependency file), so that a run after a small change
    checks only the sources that change reaches."""

    def __init__(self, state):
        self.state = state
        os.makedirs(state, exist_ok=True)

    def __call__(self, job):
        source, folder, args = job
        key = os.path.join(self.state, hashlib.sha1(source.encode()).hexdigest())
        try:
            with open(key + ".json", encoding="utf-8") as f:
                kept = json.load(f)
            if kept["args"] == args and stamp(p for p, _, _ in kept["deps"]) == kept["deps"]:
                return source, 0, "", True
        except (OSError, ValueError, KeyError, TypeError):
            pass
        deps = key + ".d"
        r = subprocess.run(args + ["-MD", "-MF", deps], cwd=folder, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if r.returncode == 0:
            try:
                paths = [os.path.join(folder, p) for p in depfile_paths(deps)]
                with open(key + ".json.new", "w", encoding="utf-8") as f:
                    json.dump({"args": args, "deps": stamp(paths)}, f)
                os.replace(key + ".json.new", key + ".json")
            except OSError:
                pass
        else:
            try:
                os.remove(key + ".json")
            except OSError:
                pass
        return source, r.returncode, r.stdout, False


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("build")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = p.parse_args()
    if not os.path.exists(os.path.join(a.build, "compile_commands.json")):
        print(f"compile-alone: no compile_commands.json in {a.build}", file=sys.stderr)
        return 2
    jobs = commands(a.build)
    if not jobs:
        print("compile-alone: no batches in this build (a build without batches compiles each source alone)")
        return 0
    failed = []
    kept = 0
    check = Check(os.path.abspath(os.path.join(a.build, "compile-alone")))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for source, rc, output, unchanged in pool.map(check, jobs):
            kept += unchanged
            if rc != 0:
                failed.append(source)
                print(f"--- {source} does not compile by itself:\n{output}", file=sys.stderr)
    if failed:
        print(f"compile-alone: {len(failed)} of {len(jobs)} batched sources do not compile by themselves "
              "(as the preset dev compiles them):", file=sys.stderr)
        for s in sorted(failed):
            print(f"  {s}", file=sys.stderr)
        return 1
    print(f"compile-alone: each of the {len(jobs)} batched sources compiles by itself "
          f"({len(jobs) - kept} checked now, {kept} unchanged since they passed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
