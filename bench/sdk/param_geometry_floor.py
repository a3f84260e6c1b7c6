#!/usr/bin/env python3
"""The floors for ParamGeometryBench, best of five runs each:
- the circle wobble pattern vectorised in numpy over the same guard-point polyline (the
  10k-vertex wavy ring of about 500 mm, space 0.1, 48 points per space), positions and
  directions interpolated along the cumulative lengths;
- numpy's affine map of 10^6 points (x' = e0 x + e2 y + e4, y' = e1 x + e3 y + e5)."""
import math
import time

import numpy as np

RUNS = 5


def outline(vertices):
    scale = vertices / 10000
    radius = 500.0 * scale / (2 * math.pi) / 1.02
    a = 2 * math.pi * np.arange(vertices) / vertices
    r = radius * (1 + 0.02 * np.sin(40 * a))
    pts = np.stack([r * np.cos(a), r * np.sin(a)], axis=1)
    return np.vstack([pts, pts[:1]])


def guarded(p, space):
    a, b = p[:-1], p[1:]
    d = b - a
    length = np.hypot(d[:, 0], d[:, 1])
    f = np.where(length > 0, space / np.where(length > 0, length, 1), 0)
    first = a + d * f[:, None]
    second = b - d * f[:, None]
    has1 = length > 1.5 * space
    has2 = has1 & (f < 0.4)
    rows = [a[:, None, :], np.where(has1[:, None, None], first[:, None, :], np.nan),
            np.where(has2[:, None, None], second[:, None, :], np.nan)]
    q = np.concatenate(rows, axis=1).reshape(-1, 2)
    q = q[~np.isnan(q[:, 0])]
    return np.vstack([q, p[-1:]])


def wobble(p, space, radius):
    q = guarded(p, space)
    seg = np.diff(q, axis=0)
    c = np.concatenate([[0.0], np.cumsum(np.hypot(seg[:, 0], seg[:, 1]))])
    total = c[-1]
    step = space / 48
    s = np.arange(0.0, total + 1e-4, step)
    x = np.interp(s, c, q[:, 0])
    y = np.interp(s, c, q[:, 1])
    ang = np.unwrap(np.arctan2(seg[:, 1], seg[:, 0]))
    direction = np.interp(s, c[:-1], ang)
    phi = 2 * math.pi * s / space
    a = direction + math.pi / 2
    u, v = radius * np.cos(phi), radius * np.sin(phi)
    return x + u * np.cos(a) - v * np.sin(a), y + u * np.sin(a) + v * np.cos(a)


def best(fn):
    times = []
    for _ in range(RUNS):
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return min(times) * 1000


def main():
    for vertices in (10000, 100000):
        p = outline(vertices)
        n = len(wobble(p, 0.1, 0.25)[0])
        print('wobble circle, %d vertices: %d points, %.2f ms' % (vertices, n, best(lambda: wobble(p, 0.1, 0.25))))
    pts = np.random.default_rng(262).random((1_000_000, 2))
    m = np.array([[0.999999, 0.0001], [-0.0001, 0.999999]])
    t = np.array([0.001, -0.001])
    print('affine map of 10^6 points: %.2f ms' % best(lambda: pts @ m + t))


if __name__ == '__main__':
    main()
