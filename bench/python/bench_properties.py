#!/usr/bin/env python3
"""Time Reaction.properties on 10^5 points: brucite = periclase + H2O and
kyanite = sillimanite, serially and on 8 threads (best of 3 runs each).

    PYTHONPATH=build/src/python/module /usr/bin/python3 bench/python/bench_properties.py
"""
import argparse
import os
import time

import numpy as np

import kwolan


def best_of(runs, work):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=100_000)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    n_p = 100
    T = np.linspace(100.0, 900.0, args.points // n_p)
    P = np.linspace(500.0, 9500.0, n_p)[:, None]  # isobars: T runs fastest
    reactions = {
        "brucite = periclase + H2O": kwolan.Reaction({"BRUCITE": -1, "PERICLASE": 1}, water=1.0),
        "kyanite = sillimanite": kwolan.Reaction({"KYANITE": -1, "SILLIMANITE": 1}),
    }
    points = T.size * P.size
    print(f"{points} points, best of {args.runs}; {os.cpu_count()} processors")
    print(f"{'reaction':28s} {'threads':>7s} {'seconds':>9s} {'us/point':>9s} {'speed-up':>8s}")
    for name, r in reactions.items():
        serial = best_of(args.runs, lambda: r.properties(T=T, P=P))
        parallel = best_of(args.runs, lambda: r.properties(T=T, P=P, threads=args.threads))
        for threads, seconds in ((1, serial), (args.threads, parallel)):
            print(f"{name:28s} {threads:7d} {seconds:9.4f} {seconds / points * 1e6:9.3f} {serial / seconds:8.2f}")


if __name__ == "__main__":
    main()
