"""Prints every image of a PDF file as pdfimages decodes it, turned grey with the import's
weights: one line per image, "object width height hex"."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

path = sys.stdin.read().strip()
listing = subprocess.run(['pdfimages', '-list', path], check=True, capture_output=True, text=True).stdout
rows = [line.split() for line in listing.splitlines()[2:] if line.strip()]
with tempfile.TemporaryDirectory() as tmp:
    subprocess.run(['pdfimages', '-tiff', path, os.path.join(tmp, 'img')], check=True)
    files = sorted(os.listdir(tmp))
    for row, name in zip(rows, files):
        if row[2] != 'image':
            continue
        im = Image.open(os.path.join(tmp, name))
        px = list(im.getdata())
        if im.mode == '1' or im.mode == 'L':
            grey = [255 if v and im.mode == '1' else v for v in px]
        elif im.mode == 'RGB':
            grey = [(59 * g + 30 * r + 11 * b) // 100 for r, g, b in px]
        elif im.mode == 'CMYK':
            grey = [min(255, max(0, ((59 * (255 - m) + 30 * (255 - c) + 11 * (255 - y)) * (255 - k) // 100) // 255))
                    for c, m, y, k in px]
        else:
            continue
        print(row[10], im.width, im.height, bytes(grey).hex())
