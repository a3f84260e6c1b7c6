#!/usr/bin/env python3
"""Writes the main window's two sound effects, the project's own: a rising two-note chime when
a job completes and a low falling buzz when a transfer fails. 16-bit mono PCM at 22050 Hz, the
same bytes on every run. See CoreGui/resources/audio/LICENSE.

    python3 scripts/make_sounds.py CoreGui/resources/audio
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def tone(frequencies, seconds, volume, shape):
    samples = []
    total = int(RATE * seconds)
    for i in range(total):
        t = i / RATE
        # A short attack and an exponential tail keep the edges click-free.
        envelope = min(1.0, t / 0.01) * math.exp(-3.0 * t / seconds)
        value = sum(shape(2 * math.pi * f * t) for f in frequencies) / len(frequencies)
        samples.append(int(32767 * volume * envelope * value))
    return samples


def square(x):
    return 1.0 if math.sin(x) >= 0 else -1.0


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "CoreGui/resources/audio"
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "JobCompleted.wav"),
          tone([659.25], 0.18, 0.5, math.sin) + tone([987.77], 0.35, 0.5, math.sin))
    write(os.path.join(folder, "TransferError.wav"),
          tone([196.0], 0.2, 0.3, square) + tone([146.83], 0.35, 0.3, square))


if __name__ == "__main__":
    main()
