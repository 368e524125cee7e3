#!/usr/bin/env python3
"""Every forced inline and every "rarely" hint of the library names, in the
comment just above it, a benchmark row that exists.

  check_hint_rows.py CALC_DIR BENCH_DIR [--expect FILE]

A hint is a use of UEBERHOLEN_INLINE or UEBERHOLEN_RARELY, or of what they
stand for (always_inline, __builtin_expect, [[likely]], [[unlikely]]), in
any file under CALC_DIR but hints.h, which defines them. Its comment is the
run of // lines directly above the line of the hint, and a comment at the
end of the hint's own line. A row is a name BM_X or BM_X/arg in that comment; the rows that
exist are those registered in BENCH_DIR/*.cpp by BENCHMARK(BM_X) (row
BM_X) and BENCHMARK_CAPTURE(BM_X, arg, ...) (row BM_X/arg).

Prints one line a fault, FILE:LINE: followed by what is wrong, and exits 1
if there is any. With --expect, the lines printed must be exactly those of
FILE (paths relative to CALC_DIR), and the exit status says whether they
are.
"""
import pathlib
import re
import sys

HINT = re.compile(r"\bUEBERHOLEN_(?:INLINE|RARELY)\b|always_inline|__builtin_expect|\[\[(?:un)?likely\]\]")
ROW = re.compile(r"\bBM_\w+(?:/\w+)?")
REGISTERED = re.compile(r"\bBENCHMARK\(\s*(BM_\w+)\s*\)|\bBENCHMARK_CAPTURE\(\s*(BM_\w+)\s*,\s*(\w+)")
SOURCE_SUFFIXES = {".h", ".cpp"}


def benchmark_rows(bench_dir):
    rows = set()
    for path in sorted(bench_dir.glob("*.cpp")):
        for match in REGISTERED.finditer(path.read_text(encoding="utf-8")):
            rows.add(match.group(1) if match.group(1) else f"{match.group(2)}/{match.group(3)}")
    return rows


def comment_above(lines, index):
    """The comment of the hint on lines[index]: its own line's trailing
    comment and the // lines directly above it."""
    text = []
    own = lines[index]
    if "//" in own:
        text.append(own[own.index("//"):])
    i = index - 1
    while i >= 0 and lines[i].lstrip().startswith("//"):
        text.append(lines[i])
        i -= 1
    return "\n".join(text)


def faults(calc_dir, rows):
    found = []
    for path in sorted(calc_dir.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or path.name == "hints.h":
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        for index, line in enumerate(lines):
            code = line.split("//", 1)[0]
            if not HINT.search(code):
                continue
            where = f"{path.relative_to(calc_dir)}:{index + 1}"
            named = ROW.findall(comment_above(lines, index))
            if not named:
                found.append(f"{where}: the hint names no benchmark row")
            for row in named:
                if row not in rows:
                    found.append(f"{where}: {row} is no row of the benchmarks")
    return found


def main(argv):
    args = argv[1:]
    expect = None
    if "--expect" in args:
        at = args.index("--expect")
        expect = pathlib.Path(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2:
        print("usage: check_hint_rows.py CALC_DIR BENCH_DIR [--expect FILE]", file=sys.stderr)
        return 2
    calc_dir, bench_dir = map(pathlib.Path, args)
    rows = benchmark_rows(bench_dir)
    if not rows:
        print(f"{bench_dir}: no benchmark rows registered", file=sys.stderr)
        return 1
    found = faults(calc_dir, rows)
    for line in found:
        print(line)
    if expect is None:
        return 1 if found else 0
    wanted = [line for line in expect.read_text(encoding="utf-8").splitlines() if line]
    if found != wanted:
        print("expected instead:", *wanted, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
