# A synthetic camera for the lens calibration tests: renders the tag board (AprilTag 36h11,
# 6 x 9, ids 42..95, pitch 30) and the 4 x 11 asymmetric circle grid (pitch 21.75) through a
# known lens at known poses, and writes the images to the folder named on stdin.
#
# The camera is fx 1450, fy 1460, cx 1290, cy 975 at 2592 x 1944 with k1 -0.30, k2 0.10,
# p1 = p2 = 1e-4. The images are rendered at half that size (1296 x 972, the matrix halved,
# the coefficients unchanged) to keep the tests quick; the test rescales the solved matrix to
# the full size. Prints a JSON array, one row per image.
import json
import os
import sys

import cv2
import numpy as np

out_dir = sys.stdin.read().strip()

FULL_W, FULL_H = 2592, 1944
SCALE = 0.5
W, H = int(FULL_W * SCALE), int(FULL_H * SCALE)
K_FULL = np.array([[1450.0, 0, 1290.0], [0, 1460.0, 975.0], [0, 0, 1]])
K = K_FULL.copy()
K[0] *= SCALE
K[1] *= SCALE
D = np.array([-0.30, 0.10, 1e-4, 1e-4, 0.0])
D_FISHEYE = np.array([-0.02, 0.01, 0.0, 0.0])

# Board texture: PX texture pixels per board unit, MARGIN units of white around the board.
PX = 8
MARGIN = 40
TAG_COLS, TAG_ROWS, TAG_PITCH, TAG_SIZE, FIRST_ID = 6, 9, 30.0, 20.0, 42
GRID_PER_ROW, GRID_ROWS, GRID_PITCH, CIRCLE_RADIUS = 4, 11, 21.75, 6.5


def tag_texture(count=TAG_COLS * TAG_ROWS):
    w = int(((TAG_COLS - 1) * TAG_PITCH + TAG_SIZE + 2 * MARGIN) * PX)
    h = int(((TAG_ROWS - 1) * TAG_PITCH + TAG_SIZE + 2 * MARGIN) * PX)
    tex = np.full((h, w), 255, np.uint8)
    d = cv2.aruco.getPredefinedDictionary(cv2.aruco.DICT_APRILTAG_36h11)
    side = int(TAG_SIZE * PX)
    for r in range(TAG_ROWS):
        for c in range(TAG_COLS):
            n = r * TAG_COLS + c
            if n >= count:
                continue
            marker = cv2.aruco.drawMarker(d, FIRST_ID + n, side)
            x0 = int((MARGIN + c * TAG_PITCH) * PX)
            y0 = int((MARGIN + r * TAG_PITCH) * PX)
            tex[y0:y0 + side, x0:x0 + side] = marker
    return tex


def circle_texture():
    w = int((7 * GRID_PITCH + 2 * MARGIN) * PX)
    h = int((10 * GRID_PITCH + 2 * MARGIN) * PX)
    # Drawn analytically: each pixel's coverage from its distance to the circle's centre.
    dark = np.zeros((h, w))
    reach = int((CIRCLE_RADIUS + 1) * PX)
    for i in range(GRID_ROWS):
        for j in range(GRID_PER_ROW):
            cx = (2 * j + i % 2) * GRID_PITCH
            cy = i * GRID_PITCH
            px, py = int((cx + MARGIN) * PX), int((cy + MARGIN) * PX)
            ys, xs = np.mgrid[py - reach:py + reach, px - reach:px + reach].astype(np.float64)
            dist = np.hypot((xs + 0.5) / PX - MARGIN - cx, (ys + 0.5) / PX - MARGIN - cy)
            cover = np.clip((CIRCLE_RADIUS - dist) * PX + 0.5, 0, 1)
            box = dark[py - reach:py + reach, px - reach:px + reach]
            np.maximum(box, cover, out=box)
    return (255 * (1 - dark)).astype(np.uint8)


def pixel_rays(fisheye):
    """Normalised camera ray (x, y) of every pixel of the distorted image."""
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float64)
    pts = np.stack([xs.ravel(), ys.ravel()], axis=1).reshape(-1, 1, 2)
    if fisheye:
        und = cv2.fisheye.undistortPoints(pts, K, D_FISHEYE)
    else:
        crit = (cv2.TERM_CRITERIA_COUNT | cv2.TERM_CRITERIA_EPS, 60, 1e-12)
        und = cv2.undistortPointsIter(pts, K, D, None, None, crit)
    return und.reshape(H, W, 2)


def pose(rx, ry, rz, tx, ty, tz):
    rvec = np.array([rx, ry, rz], np.float64) * np.pi / 180
    return rvec, np.array([tx, ty, tz], np.float64)


def render(tex, rays, rvec, tvec):
    R, _ = cv2.Rodrigues(rvec)
    Hn = np.column_stack([R[:, 0], R[:, 1], tvec])
    Hi = np.linalg.inv(Hn)
    x = rays[..., 0]
    y = rays[..., 1]
    X = Hi[0, 0] * x + Hi[0, 1] * y + Hi[0, 2]
    Y = Hi[1, 0] * x + Hi[1, 1] * y + Hi[1, 2]
    Z = Hi[2, 0] * x + Hi[2, 1] * y + Hi[2, 2]
    with np.errstate(divide='ignore', invalid='ignore'):
        u = ((X / Z + MARGIN) * PX - 0.5).astype(np.float32)
        v = ((Y / Z + MARGIN) * PX - 0.5).astype(np.float32)
    u[~np.isfinite(u) | (Z <= 0)] = -1e6
    v[~np.isfinite(v) | (Z <= 0)] = -1e6
    # The texture is blurred to about one image pixel so the sampling does not alias.
    soft = cv2.GaussianBlur(tex, (0, 0), 1.4)
    img = cv2.remap(soft, u, v, cv2.INTER_LINEAR, borderMode=cv2.BORDER_CONSTANT, borderValue=255)
    return img


# Twelve poses: tilted both ways, the board pushed toward each side and corner of the view so
# the outer image, where the distortion is strong, is sampled too.
TAG_POSES = [
    pose(0, 0, 0, -85, -130, 300),
    pose(25, 0, 5, -85, -130, 320),
    pose(-25, 0, -5, -85, -130, 320),
    pose(0, 25, 0, -85, -130, 320),
    pose(0, -25, 0, -85, -130, 320),
    pose(15, 15, 10, -150, -170, 340),
    pose(-15, 15, -10, -20, -170, 340),
    pose(15, -15, 8, -150, -90, 340),
    pose(-15, -15, -8, -20, -90, 340),
    pose(10, -20, 90, 120, -95, 310),
    pose(-20, 10, 30, -40, -150, 300),
    pose(20, 20, -30, -120, -80, 330),
]
CIRCLE_POSES = [
    pose(a, b, c, -76 + dx, -109 + dy, z) for (a, b, c, dx, dy, z) in [
        (0, 0, 0, 0, 0, 260), (18, 0, 3, 0, 0, 270), (-18, 0, -3, 0, 0, 270),
        (0, 18, 0, 0, 0, 270), (0, -18, 0, 0, 0, 270), (12, 12, 6, -50, -40, 280),
        (-12, 12, -6, 50, -40, 280), (12, -12, 6, -50, 40, 280), (-12, -12, -6, 50, 40, 280),
        (10, -15, 10, 20, 10, 260), (-15, 10, -10, -20, -10, 260), (15, 15, 4, 0, 20, 280)]]

rows = []


def emit(name, img, **meta):
    path = os.path.join(out_dir, name)
    cv2.imwrite(path, img, [cv2.IMWRITE_PNG_COMPRESSION, 1])
    row = {"file": path, "width": img.shape[1], "height": img.shape[0]}
    row.update(meta)
    rows.append(row)


camera = {"fx": K_FULL[0, 0], "fy": K_FULL[1, 1], "cx": K_FULL[0, 2], "cy": K_FULL[1, 2],
          "k1": D[0], "k2": D[1], "fullWidth": FULL_W, "fullHeight": FULL_H}

rays = pixel_rays(False)
tags = tag_texture()
for i, (r, t) in enumerate(TAG_POSES):
    emit("tag_%02d.png" % i, render(tags, rays, r, t), set="tag", camera=camera)
circles = circle_texture()
for i, (r, t) in enumerate(CIRCLE_POSES):
    emit("circle_%02d.png" % i, render(circles, rays, r, t), set="circle", camera=camera)

# The same board with only the first 22, or 21, tags printed.
for count in (22, 21):
    emit("partial_%d.png" % count, render(tag_texture(count), rays, *TAG_POSES[0]),
         set="partial", tags=count)

# A circle-grid image seen through a honeycomb bed: a fine hexagonal-ish lattice of dark cells.
noisy = render(circles, rays, *CIRCLE_POSES[0]).astype(np.int32)
ys, xs = np.mgrid[0:H, 0:W]
cells = ((xs // 3 + (ys // 3) % 2) % 2) * 120
emit("noisy_circle.png", np.clip(noisy - cells, 0, 255).astype(np.uint8), set="noisy")

fish_rays = pixel_rays(True)
fish_camera = dict(camera)
fish_camera.update({"k1": D_FISHEYE[0], "k2": D_FISHEYE[1]})
for i, (r, t) in enumerate(TAG_POSES):
    emit("fisheye_%02d.png" % i, render(tags, fish_rays, r, t), set="fisheye", camera=fish_camera)

# The board flat and seen in perspective, with the tags as an independent AprilTag detector
# (python3-apriltag, not OpenCV) reports them: id and corners lb, rb, rt, lt.
try:
    from apriltag import apriltag
    detector = apriltag("tag36h11")
except ImportError:
    detector = None
flat = cv2.resize(cv2.GaussianBlur(tags, (0, 0), 1.5), None, fx=0.35, fy=0.35,
                  interpolation=cv2.INTER_AREA)
fh, fw = flat.shape
src = np.float32([[0, 0], [fw, 0], [fw, fh], [0, fh]])
dst = np.float32([[60, 40], [fw - 30, 90], [fw + 20, fh - 20], [20, fh + 30]])
warped = cv2.warpPerspective(flat, cv2.getPerspectiveTransform(src, dst), (fw + 60, fh + 60),
                             flags=cv2.INTER_LINEAR, borderValue=255)
for name, img in (("flat", flat), ("warped", warped)):
    found = None
    if detector is not None:
        found = [{"id": int(d["id"]), "corners": np.asarray(d["lb-rb-rt-lt"]).tolist()}
                 for d in detector.detect(img)]
    emit("board_%s.png" % name, img, set="board", apriltag=found)

print(json.dumps(rows))
