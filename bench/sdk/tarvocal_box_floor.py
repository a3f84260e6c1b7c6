#!/usr/bin/env python3
"""The floor for TarvoCalBench's box method: the same box formula vectorised in numpy
(float64 throughout, no per-step float32 rounding) over 10^6 points in +-40 mm.
Prints the best of five runs in ms and in points per second."""
import time

import numpy as np

POINTS = 1_000_000
RUNS = 5


def box(x, y, p):
    xs = x * p["scaleX"] / 100.0
    ys = y * p["scaleY"] / 100.0
    f = p["galvoSize"]
    k = p["nResolution"] / f
    y2 = ys - (1.0 - p["prrlY"]) * xs
    x2 = xs - (1.0 - p["prrlX"]) * ys
    y3 = y2 - 2 * (1.0 - p["trapeY"]) * x2 * y2 / f
    x3 = x2 - 2 * (1.0 - p["trapeX"]) * y2 * x2 / f
    X = x3 * k
    Y = y3 * k
    ox = X + (p["bucketX"] - 1.0) * X * Y * Y / p["resolutionSq"]
    oy = Y + Y * (p["bucketY"] - 1.0) * X * X / p["resolutionSq"]
    return (np.clip(ox + p["nCenter"], 0, p["nResolution"]),
            np.clip(oy + p["nCenter"], 0, p["nResolution"]))


def main():
    rng = np.random.default_rng(265)
    x = rng.uniform(-40, 40, POINTS).astype(np.float32).astype(np.float64)
    y = rng.uniform(-40, 40, POINTS).astype(np.float32).astype(np.float64)
    p = dict(scaleX=99.5, scaleY=100.0, galvoSize=100.0, nResolution=65535.0, nCenter=32768.0,
             prrlX=0.999, prrlY=1.0, trapeX=1.0, trapeY=1.001, bucketX=1.002, bucketY=0.998,
             resolutionSq=65535.0 ** 2)
    best = float("inf")
    for _ in range(RUNS):
        t0 = time.perf_counter()
        box(x, y, p)
        best = min(best, time.perf_counter() - t0)
    print(f"numpy box floor: {best * 1e3:.2f} ms for {POINTS} points, {POINTS / best:.3g} points/s")


if __name__ == "__main__":
    main()
