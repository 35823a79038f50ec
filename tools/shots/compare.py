#!/usr/bin/python3
"""Compares the screenshots of two runs of the same script, picture by picture.

    compare.py REFERENCE_DIR OTHER_DIR [--tolerance N] [--mean-limit M] [--share-limit S]

A pixel differs when any channel (red, green, blue) is more than N levels apart (default 24);
a picture passes when the mean difference over all its channels is at most M levels (default
1.0) and at most S of its pixels (default 0.2 %) differ. Both runs must have the same pictures.
Prints one line a picture and the worst figures; exits 1 when any fails (docs/gles2.md)."""
import argparse
import os
import sys

import numpy as np
from PIL import Image


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("reference")
    p.add_argument("other")
    p.add_argument("--tolerance", type=int, default=24)
    p.add_argument("--mean-limit", type=float, default=1.0)
    p.add_argument("--share-limit", type=float, default=0.002)
    a = p.parse_args()
    names = sorted(n for n in os.listdir(a.reference) if n.endswith(".png"))
    others = sorted(n for n in os.listdir(a.other) if n.endswith(".png"))
    failed = 0
    if not names:
        print(f"no pictures in {a.reference}")
        return 1
    if names != others:
        print(f"the runs have different pictures: {sorted(set(names) ^ set(others))}")
        failed += 1
    worst_mean = worst_share = 0.0
    for name in names:
        if name not in others:
            continue
        ref, oth = load(os.path.join(a.reference, name)), load(os.path.join(a.other, name))
        if ref.shape != oth.shape:
            print(f"FAIL {name}: size {ref.shape[1]}x{ref.shape[0]} against {oth.shape[1]}x{oth.shape[0]}")
            failed += 1
            continue
        diff = np.abs(ref - oth)
        mean = float(diff.mean())
        share = float((diff.max(axis=2) > a.tolerance).mean())
        ok = mean <= a.mean_limit and share <= a.share_limit
        worst_mean, worst_share = max(worst_mean, mean), max(worst_share, share)
        print(f"{'ok  ' if ok else 'FAIL'} {name}: mean {mean:.3f}, {100 * share:.3f} % of pixels over "
              f"{a.tolerance}, largest {int(diff.max())}")
        failed += not ok
    print(f"{len(names) - failed} passed, {failed} failed (worst mean {worst_mean:.3f}, "
          f"worst share {100 * worst_share:.3f} %)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
