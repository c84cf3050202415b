#!/usr/bin/env bash
# Writes the local service peer's demo ring tones: three short square-wave melodies, synthesised
# as 16 kHz mono WAV and encoded once with Debian's lame. The MP3 files are committed; run this
# again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import math, struct, sys, wave
rate = 16000
melodies = {
    "tone1": [(659, 0.15), (587, 0.15), (370, 0.3), (415, 0.3), (554, 0.15), (494, 0.15), (294, 0.3), (330, 0.3)],
    "tone2": [(523, 0.2), (659, 0.2), (784, 0.2), (1047, 0.4), (784, 0.2), (1047, 0.6)],
    "tone3": [(440, 0.12), (0, 0.04), (440, 0.12), (0, 0.04), (440, 0.12), (349, 0.3), (523, 0.1), (440, 0.5)],
}
for name, notes in melodies.items():
    frames = bytearray()
    for freq, seconds in notes:
        n = int(rate * seconds)
        for i in range(n):
            # A soft square wave that fades at the end of each note, so notes do not click.
            level = 0 if freq == 0 else (1 if math.sin(2 * math.pi * freq * i / rate) >= 0 else -1)
            fade = min(1.0, (n - i) / (rate * 0.02))
            frames += struct.pack("<h", int(level * 6000 * fade))
    with wave.open(f"{sys.argv[1]}/{name}.wav", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
PY
for tone in tone1 tone2 tone3; do
  lame --quiet -m m -b 32 "$tmp/$tone.wav" "$tone.mp3"
done
