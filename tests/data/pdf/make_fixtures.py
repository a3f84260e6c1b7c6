"""Writes the PDF reader's oracle fixtures into the folder given on stdin.

pikepdf builds pages with images of every colour space the reader decodes, PNG-predicted
rows, soft masks, object streams and compressed or plain streams; qpdf rewrites one with
indirect lengths after their streams; Ghostscript writes LZW and ASCII85 streams; libtiff
writes CCITT Group 3 and Group 4 images."""
import os
import subprocess
import sys
import zlib

import pikepdf
from PIL import Image

out = sys.stdin.read().strip()


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_rows(raw, width, height, bpp, kinds):
    """PNG-filters rows of width*bpp bytes; kinds gives each row's filter type."""
    stride = width * bpp
    prev = [0] * stride
    data = bytearray()
    for y in range(height):
        row = list(raw[y * stride:(y + 1) * stride])
        t = kinds[y % len(kinds)]
        data.append(t)
        for i, v in enumerate(row):
            left = row[i - bpp] if i >= bpp else 0
            up = prev[i]
            ul = prev[i - bpp] if i >= bpp else 0
            pred = [0, left, up, (left + up) // 2, paeth(left, up, ul)][t]
            data.append((v - pred) & 0xFF)
        prev = row
    return bytes(data)


def pattern(width, height, comps, seed):
    return bytes(((x * 37 + y * 91 + c * 53 + seed * 17) ^ (x * y)) & 0xFF
                 for y in range(height) for x in range(width) for c in range(comps))


pdf = pikepdf.new()
images = {}


def image(name, data, width, height, cs, bpc=8, **extra):
    s = pikepdf.Stream(pdf, data)
    s.Type = pikepdf.Name.XObject
    s.Subtype = pikepdf.Name.Image
    s.Width, s.Height, s.BitsPerComponent = width, height, bpc
    if cs is not None:
        s.ColorSpace = cs
    for k, v in extra.items():
        s[pikepdf.Name('/' + k)] = v
    images[name] = s
    return s


W, H = 23, 7
image('Gray', pattern(W, H, 1, 1), W, H, pikepdf.Name.DeviceGray)
image('RGB', pattern(W, H, 3, 2), W, H, pikepdf.Name.DeviceRGB)
image('CMYK', pattern(W, H, 4, 3), W, H, pikepdf.Name.DeviceCMYK)
palette = pdf.make_stream(bytes((i * 7 + c * 50) & 0xFF for i in range(256) for c in range(3)))
image('Indexed', pattern(W, H, 1, 4), W, H, pikepdf.Array([pikepdf.Name.Indexed, pikepdf.Name.DeviceRGB, 255, palette]))
cmykPalette = pdf.make_stream(bytes((i * 11 + c * 60) & 0xFF for i in range(256) for c in range(4)))
image('IndexedCMYK', pattern(W, H, 1, 5), W, H, pikepdf.Array([pikepdf.Name.Indexed, pikepdf.Name.DeviceCMYK, 255, cmykPalette]))
image('OneBit', pattern((W + 7) // 8, H, 1, 6), W, H, pikepdf.Name.DeviceGray, bpc=1)
for predictor in range(10, 16):
    kinds = [predictor - 10] if predictor < 15 else [0, 1, 2, 3, 4]
    for cs, comps in (('DeviceGray', 1), ('DeviceRGB', 3)):
        raw = pattern(W, H, comps, predictor)
        s = image('P%d%s' % (predictor, cs), zlib.compress(png_rows(raw, W, H, comps, kinds)), W, H, pikepdf.Name('/' + cs),
                  Filter=pikepdf.Name.FlateDecode,
                  DecodeParms=pikepdf.Dictionary(Predictor=predictor, Colors=comps, Columns=W))
mask = image('MaskSame', pattern(W, H, 1, 7), W, H, pikepdf.Name.DeviceGray)
images['Masked'] = image('Masked', pattern(W, H, 1, 8), W, H, pikepdf.Name.DeviceGray, SMask=mask)
small = image('MaskOther', pattern(5, 3, 1, 9), 5, 3, pikepdf.Name.DeviceGray)
image('MaskedOther', pattern(W, H, 1, 10), W, H, pikepdf.Name.DeviceGray, SMask=small)

# CCITT: Group 3 (K 0) and Group 4 (K -1) strips written by libtiff.
bw = Image.new('1', (64, 16), 1)
for y in range(16):
    for x in range(64):
        if (x * 3 + y * 5) % 7 < 2:
            bw.putpixel((x, y), 0)
bw.save(os.path.join(out, 'bw.tif'))
for name, coding, k in (('G3', 'g3', 0), ('G4', 'g4', -1)):
    path = os.path.join(out, name + '.tif')
    subprocess.run(['tiffcp', '-c', coding, os.path.join(out, 'bw.tif'), path], check=True)
    t = Image.open(path)
    offsets, counts = t.tag_v2[273], t.tag_v2[279]
    with open(path, 'rb') as f:
        data = b''
        for o, c in zip(offsets, counts):
            f.seek(o)
            data += f.read(c)
    image(name, data, 64, 16, pikepdf.Name.DeviceGray, bpc=1, Filter=pikepdf.Name.CCITTFaxDecode,
          DecodeParms=pikepdf.Dictionary(K=k, Columns=64, Rows=16))

# A grey JPEG, left encoded by the filters and decoded by Qt's reader.
import io
jpeg = io.BytesIO()
Image.frombytes('L', (W * 3, H * 3), pattern(W * 3, H * 3, 1, 11)).save(jpeg, 'JPEG', quality=80)
image('JPEG', jpeg.getvalue(), W * 3, H * 3, pikepdf.Name.DeviceGray, Filter=pikepdf.Name.DCTDecode)

pdf.add_blank_page(page_size=(600, 400))
page = pdf.pages[0]
names = sorted(images)
page.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary({'/' + n: images[n] for n in names}))
content = b''.join(b'q 20 0 0 20 %d 10 cm /%s Do Q\n' % (i * 22, n.encode()) for i, n in enumerate(names))
page.Contents = pdf.make_stream(content)
pdf.Root.Info = pikepdf.Dictionary(Title=pikepdf.String('Oracle'), Numbers=pikepdf.Array([1, -2, 3.5, 0, 7]))

pdf.save(os.path.join(out, 'objstm.pdf'), object_stream_mode=pikepdf.ObjectStreamMode.generate, compress_streams=True)
pdf.save(os.path.join(out, 'plain.pdf'), object_stream_mode=pikepdf.ObjectStreamMode.disable, compress_streams=False)
subprocess.run(['qpdf', '--qdf', '--object-streams=disable', os.path.join(out, 'objstm.pdf'),
                os.path.join(out, 'qdf.pdf')], check=True)
subprocess.run(['tiff2pdf', '-o', os.path.join(out, 'tiff2pdf.pdf'), os.path.join(out, 'G4.tif')], check=True)

# Ghostscript writes a file whose streams are LZW and ASCII85 encoded, without lengths.
ps = r'''%%!PS
/f (%s) (w) file def
/w { f exch writestring } def
(%%) w (PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n) w
(2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n) w
(3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R>> endobj\n) w
(4 0 obj <</Filter/LZWDecode>>\nstream\n) w
f /LZWEncode filter dup 0 1 400 { pop (0 0 m 100 100 l S 0 0 m 50 120 l S\n) 1 index exch writestring } for closefile
(\nendstream\nendobj\n) w
(5 0 obj <</Filter/ASCII85Decode>>\nstream\n) w
f /ASCII85Encode filter dup 0 1 50 { (Ascii eighty-five, line ) 2 index exch writestring 3 string cvs 1 index exch writestring } for closefile
(\nendstream\nendobj\n) w
(6 0 obj <</Filter[/ASCII85Decode/LZWDecode]>>\nstream\n) w
f /ASCII85Encode filter dup /LZWEncode filter dup 0 1 300 { pop (both filters, in order; ) 1 index exch writestring } for closefile closefile
(\nendstream\nendobj\n) w
(trailer <</Root 1 0 R>>\n%%%%EOF\n) w
f closefile
''' % os.path.join(out, 'gs.pdf')
with open(os.path.join(out, 'write.ps'), 'w') as f:
    f.write(ps)
subprocess.run(['gs', '-q', '-dNOSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=nullpage', os.path.join(out, 'write.ps')],
               check=True)
print('ok')
