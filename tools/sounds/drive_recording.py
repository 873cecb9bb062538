#!/usr/bin/env python3
"""Records what a player hears while the autopilot drives a level, and checks it for gaps.

    tools/sounds/drive_recording.py BUSWAY [--mode M] [--level L] [--out DIR]

Runs `BUSWAY autopilot --window` on SDL's disk audio driver (the offscreen video driver
unless SDL_VIDEODRIVER says otherwise), so the mixer's output lands in a file in real time,
and writes OUT/drive-M-L.wav. The drive is the stretch from the audio device opening to
the bus serving its final stop (read from the run's log). Within it the recording must
never fall silent: no half second may stay below -50 dBFS. Prints the longest quiet
stretch and the level of each part; exits 1 when a gap is found or the level was not won.
"""
import argparse
import array
import datetime
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import wave

SILENT_DBFS = -50.0
LONGEST_GAP = 0.5  # seconds
STEP = 0.05        # seconds between level readings


def stamp(line):
    """The time of a log line, in seconds."""
    t = datetime.datetime.fromisoformat(line.split(" ", 1)[0])
    return t.timestamp()


def read_log(path):
    opened = served = None
    rate, channels = 44100, 2
    won = False
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        m = re.search(r'audio: playing on the "(\w+)" driver at (\d+) Hz, (\d+) channels', line)
        if m:
            opened, rate, channels = stamp(line), int(m.group(2)), int(m.group(3))
        elif "autopilot: served FinalStop" in line:
            served = stamp(line)
        elif re.search(r"autopilot: \w+ level \d+ won", line):
            won = True
    return opened, served, rate, channels, won


def levels(samples, rate, channels):
    """The level in dBFS of each STEP of the recording (channels mixed)."""
    per = int(rate * STEP) * channels
    out = []
    for start in range(0, len(samples) - per + 1, per):
        block = samples[start:start + per]
        power = sum(s * s for s in block) / len(block)
        out.append(10 * math.log10(power / 32768.0 ** 2 + 1e-12))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("busway")
    ap.add_argument("--mode", type=int, default=1)
    ap.add_argument("--level", type=int, default=1)
    ap.add_argument("--out", default=".")
    args = ap.parse_args()

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="busway-recording-") as tmp:
        tmp = pathlib.Path(tmp)
        raw = tmp / "out.raw"
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(raw))
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        run = subprocess.run([args.busway, "autopilot", "--mode", str(args.mode), "--level", str(args.level),
                              "--window", "--data-dir", str(tmp / "data")], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        opened, served, rate, channels, won = read_log(tmp / "data" / "busway.log")
        if opened is None:
            print("no audio device opened (see the run's log)")
            return 1
        samples = array.array("h", raw.read_bytes())
        if sys.byteorder != "little":
            samples.byteswap()
    wav_path = out / ("drive-%d-%d.wav" % (args.mode, args.level))
    with wave.open(str(wav_path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())

    db = levels(samples, rate, channels)
    recorded = len(db) * STEP
    drive_end = (served - opened) if served else recorded
    drive = db[:int(drive_end / STEP)]
    longest = quiet = 0
    longest_at = 0.0
    for i, d in enumerate(drive):
        quiet = quiet + 1 if d < SILENT_DBFS else 0
        if quiet > longest:
            longest, longest_at = quiet, (i + 1 - quiet) * STEP
    gap = longest * STEP
    print("%s: %.1f s recorded, the drive %.1f s (exit %d, %s)" %
          (wav_path, recorded, drive_end, run.returncode, "won" if won else "not won"))
    for part in range(0, len(drive), int(10 / STEP)):
        chunk = sorted(drive[part:part + int(10 / STEP)])
        print("  %5.1f-%5.1f s: median %6.1f dBFS, quietest %6.1f" %
              (part * STEP, min(drive_end, (part + len(chunk)) * STEP), chunk[len(chunk) // 2], chunk[0]))
    print("longest stretch below %.0f dBFS during the drive: %.2f s%s" %
          (SILENT_DBFS, gap, " (from %.2f s)" % longest_at if gap else ""))
    if gap > LONGEST_GAP or not won or run.returncode != 0:
        print("FAILED: " + ("a gap longer than %.1f s" % LONGEST_GAP if gap > LONGEST_GAP else "the level was not won"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
