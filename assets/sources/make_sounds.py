#!/usr/bin/env python3
"""Makes every sound of the game and the "sounds" asset bundle that holds them.

    python3 assets/sources/make_sounds.py [--check]

Everything is synthesised here from sine waves and seeded noise (Python's standard library only), except
the spoken exclamations, which espeak-ng speaks and sox shapes; sox also encodes the music and the voices
as Ogg Vorbis. Writes, under assets/bundles/sounds/:

    clips/<name>.wav|.ogg          the clips (see CLIPS below and assets/CREDITS.md)
    SoundManager.template.json     the SoundManager with its two sources and its six clip lists
    bundle.json                    the bundle's table of sources

The outputs are committed; the build only packs them. The same seeds give the same effects; the
encoders may differ between versions. `--check` prints, for every clip, its length, its peak and RMS
level and where its energy lies in the spectrum, and for the music how smoothly its end runs into its
start once decoded.

Needs: python3, sox with Ogg Vorbis (Debian: sox, libsox-fmt-base), espeak-ng (scripts/bootstrap).
"""

import argparse
import array
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
BUNDLE = os.path.join(ASSETS, "bundles", "sounds")
CLIPS = os.path.join(BUNDLE, "clips")
TAU = 2.0 * math.pi

# The exclamations, in the order of the localized "SID_UI_EXCLAMATION" variants (assets/locale): the
# exclamation effect shows variant i and plays voice clip i.
EXCLAMATIONS = ["Great!", "Excellent!", "Amazing!", "Brilliant!", "Superb!", "Perfect!"]


# ---- [SECTION] building blocks ------------------------------------------------------------------


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(dst, src, at=0.0, gain=1.0):
    """Mixes `src` into `dst` from `at` seconds on (cut at the end of dst)."""
    start = int(round(at * RATE))
    end = min(len(dst), start + len(src))
    for i in range(start, end):
        dst[i] += gain * src[i - start]


def tone(freq, seconds, decay, partials=((1.0, 1.0),), attack=0.002, phase=0.0):
    """A struck tone: each partial (ratio, amplitude) decays with time constant decay / ratio**0.5."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    for ratio, amp in partials:
        f = freq * ratio
        if f >= RATE / 2:
            continue
        r = math.exp(-1.0 / (decay / math.sqrt(ratio) * RATE))
        w = TAU * f / RATE
        env = amp
        sin = math.sin
        for i in range(n):
            out[i] += env * sin(w * i + phase)
            env *= r
    a = int(attack * RATE)
    for i in range(min(a, n)):
        out[i] *= i / a
    fade = min(n, int(0.01 * RATE))
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def bandpass(samples, centre, q):
    """A two-pole resonator (RBJ band-pass, constant peak gain) at `centre` Hz; centre may be a function
    of the sample index for sweeps."""
    out = [0.0] * len(samples)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(samples):
        f = centre(i) if callable(centre) else centre
        w = TAU * f / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        b0, b2 = alpha / a0, -alpha / a0
        a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def envelope(samples, attack, decay):
    """Linear attack over `attack` s, then exponential decay with time constant `decay` s."""
    a = max(1, int(attack * RATE))
    k = -1.0 / (decay * RATE)
    for i in range(len(samples)):
        env = i / a if i < a else math.exp(k * (i - a))
        samples[i] *= env
    return samples


def sweep(f0, f1, seconds, decay, curve=0.03):
    """A sine gliding from f0 to f1 (exponentially, time constant `curve` s), decaying: thumps and drops."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t / curve)
        phase += TAU * f / RATE
        out[i] = math.sin(phase) * math.exp(-t / decay)
    fade = min(n, int(0.01 * RATE))
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    g = 10 ** (peak_db / 20) / peak
    return [s * g for s in samples]


def fade_edges(samples, fade_in=0.0005, fade_out=0.005):
    n = len(samples)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(b, n)):
        samples[n - 1 - i] *= i / b
    return samples


def write_wav(path, channels):
    """16-bit PCM; `channels` is a list of one (mono) or two (stereo) sample lists of equal length."""
    n = len(channels[0])
    data = array.array("h")
    for i in range(n):
        for ch in channels:
            data.append(max(-32767, min(32767, int(round(ch[i] * 32767)))))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# ---- [SECTION] effects --------------------------------------------------------------------------
#
# The three sounds a player hears most are kept apart on purpose:
#   click    ~40 ms, one bright tick: energy around 2.5-4 kHz, gone before the ear hears a pitch
#   connect  ~0.45 s, a low thump under two quick latch clicks and a short glassy ping: the snap of
#            the pieces locking together, most of its energy below 300 Hz
#   success  ~2 s, a rising major arpeggio of bells with a sparkle on top: tonal, long and bright


def button_click(freq, seed):
    out = tone(freq, 0.045, 0.006, ((1.0, 0.7), (1.51, 0.3), (2.63, 0.12)), attack=0.0004)
    tick = envelope(bandpass(noise(0.045, seed), 5000, 1.2), 0.0002, 0.002)
    add(out, tick, gain=0.8)
    return fade_edges(normalise(out, -3.0))


def gallery_click(freq, seed):
    # A softer, woodier "tock": lower, with a quick downward glide and a hollow body.
    out = sweep(freq * 1.6, freq, 0.09, 0.018, curve=0.004)
    add(out, tone(freq * 0.5, 0.09, 0.025, ((1.0, 0.5), (3.0, 0.1))))
    add(out, envelope(bandpass(noise(0.09, seed), 1800, 2.0), 0.0003, 0.003), gain=0.5)
    return fade_edges(normalise(out, -4.0))


def connect(ping, seed):
    out = buffer(0.45)
    add(out, sweep(190, 58, 0.3, 0.07, curve=0.025), gain=1.0)  # the thump
    for at, centre in ((0.0, 2300), (0.055, 1700)):  # two latch clicks
        add(out, envelope(bandpass(noise(0.03, seed + int(at * 1000)), centre, 3.0), 0.0002, 0.004), at, 0.9)
    add(out, tone(ping, 0.38, 0.07, ((1.0, 0.5), (2.0, 0.2), (3.0, 0.08))), 0.055, 0.35)  # the ping
    return fade_edges(normalise(out, -2.0))


BELL = ((1.0, 1.0), (2.0, 0.45), (3.0, 0.22), (4.16, 0.12), (5.43, 0.06))


def success(notes, seed):
    out = buffer(2.2)
    step = 0.1
    for k, f in enumerate(notes):
        add(out, tone(f, 2.2 - k * step, 0.55, BELL, attack=0.003), k * step, 0.55 if k < len(notes) - 1 else 0.8)
    # A soft chord under the last note, and high sparkles fading out.
    root = notes[0]
    for ratio in (1.0, 1.25, 1.5):
        add(out, tone(root * ratio / 2, 1.7, 0.7, ((1.0, 1.0), (2.0, 0.3)), attack=0.05), len(notes) * step, 0.18)
    rng = random.Random(seed)
    for _ in range(9):
        at = len(notes) * step + rng.uniform(0.0, 0.8)
        add(out, tone(rng.uniform(2600, 4200), 0.3, 0.05, ((1.0, 1.0),)), at, 0.06)
    return fade_edges(normalise(out, -2.0), fade_out=0.05)


def add_to_gallery(pings, seed):
    # A short rising whoosh ending in two pings: something flies into the gallery.
    out = buffer(0.75)
    n = int(0.35 * RATE)
    swish = bandpass(noise(0.35, seed), lambda i: 500 * (4000 / 500) ** (i / n), 2.5)
    for i in range(n):
        t = i / n
        swish[i] *= math.sin(math.pi * t) ** 2
    add(out, swish, 0.0, 1.2)
    for k, f in enumerate(pings):
        add(out, tone(f, 0.4, 0.1, ((1.0, 1.0), (2.0, 0.3), (3.0, 0.1))), 0.3 + 0.08 * k, 0.5)
    return fade_edges(normalise(out, -3.0), fade_out=0.03)


# ---- [SECTION] music ----------------------------------------------------------------------------
#
# 32 bars of 4/4 at 112 beats per minute: 128 beats of exactly 23,625 samples, 3,024,000 samples
# (68.6 s) in all. Every note is mixed into a circular buffer, so a note ringing past the end continues
# at the start: the loop has no seam at all, and its last chord (G) resolves into its first (C).

BPM = 112
BEAT = RATE * 60 // BPM  # 23625, exact
BARS = 32
LOOP = BARS * 4 * BEAT

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_freq(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def chord(name):
    """Root MIDI note (octave 3) and chord tones (semitones above the root) of a chord symbol."""
    root = 48 + NOTE[name[0]]
    minor = name.endswith("m")
    return root, (0, 3 if minor else 4, 7, 10 if minor else 11)


PHRASE_A = ["C", "Am", "F", "G", "C", "Em", "F", "G"]
PHRASE_B = ["Am", "F", "C", "G", "Am", "F", "Dm", "G"]
SONG = PHRASE_A + PHRASE_B + PHRASE_A + PHRASE_B


class Loop:
    def __init__(self):
        self.left = array.array("d", bytes(8 * LOOP))
        self.right = array.array("d", bytes(8 * LOOP))

    def mix(self, samples, start, gain, pan):
        """Adds mono samples at sample `start`, wrapping around; pan -1 left .. 1 right."""
        gl = gain * math.cos((pan + 1) * math.pi / 4)
        gr = gain * math.sin((pan + 1) * math.pi / 4)
        left, right = self.left, self.right
        for i, s in enumerate(samples):
            j = (start + i) % LOOP
            left[j] += gl * s
            right[j] += gr * s


def wavetable(partials, size=4096):
    table = [0.0] * size
    for ratio, amp in partials:
        for i in range(size):
            table[i] += amp * math.sin(TAU * ratio * i / size)
    return table


PAD_TABLE = wavetable(((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.06)))


def pad_note(freq, samples, detune):
    """A soft sustained voice: slow attack, gentle release, a slow vibrato, from the pad wavetable."""
    out = [0.0] * samples
    size = len(PAD_TABLE)
    phase = 0.0
    attack, release = int(0.5 * RATE), int(0.8 * RATE)
    body = samples - release
    for i in range(samples):
        vib = 1.0 + 0.0015 * math.sin(TAU * 0.2 * i / RATE)
        phase = (phase + freq * detune * vib * size / RATE) % size
        env = min(1.0, i / attack)
        if i > body:
            env *= (samples - i) / release
        out[i] = PAD_TABLE[int(phase)] * env
    return out


def music():
    song = Loop()
    bar = 4 * BEAT
    rng = random.Random(20261224)
    for b, name in enumerate(SONG):
        root, tones = chord(name)
        start = b * bar
        # Pad: the chord in the octave above the root, a little longer than the bar so bars overlap.
        for k, t in enumerate(tones):
            f = midi_freq(root + 12 + t)
            for detune, pan in ((1.002, -0.6), (0.998, 0.6)):
                song.mix(pad_note(f, bar + int(0.8 * RATE), detune), start, 0.045 if k < 3 else 0.025, pan)
        # Bass: the root on beats 1 and 3, the fifth leading on beat 4.
        for beat, interval, length in ((0, 0, 2), (2, 0, 1), (3, 7, 1)):
            f = midi_freq(root - 12 + interval)
            song.mix(tone(f, length * BEAT / RATE + 0.3, 0.5, ((1.0, 1.0), (2.0, 0.25), (3.0, 0.05)), 0.01),
                     start + beat * BEAT, 0.20, 0.0)
        # Melody: a marimba arpeggio in eighths over the chord tones, resting now and then; the second
        # phrase of each pair sits an octave higher.
        high = 12 if (b // 8) % 2 == 1 else 0
        contour = [0, 1, 2, 3, 2, 1, 2, 1] if b % 2 == 0 else [2, 3, 4, 3, 2, 1, 0, 1]
        for e in range(8):
            if e in (3, 7) and rng.random() < 0.5:
                continue
            step = contour[e]
            octave, idx = divmod(step, 3)
            m = root + 24 + high + 12 * octave + tones[idx]
            velocity = 0.75 if e % 2 else 1.0
            note = tone(midi_freq(m), 0.9, 0.22, ((1.0, 1.0), (3.93, 0.18), (9.2, 0.04)), 0.002)
            song.mix(note, start + e * BEAT // 2, 0.11 * velocity, -0.25 + 0.5 * (idx / 3))
        # Percussion: a soft kick on beat 1, a light shaker on the off-beats.
        song.mix(sweep(110, 45, 0.25, 0.08, curve=0.02), start, 0.22, 0.0)
        for e in range(1, 8, 2):
            shaker = envelope(bandpass(noise(0.05, b * 8 + e), 7000, 1.0), 0.002, 0.012)
            song.mix(shaker, start + e * BEAT // 2, 0.05, 0.35)
    peak = max(max(abs(x) for x in song.left), max(abs(x) for x in song.right))
    g = 10 ** (-6.0 / 20) / peak
    return [x * g for x in song.left], [x * g for x in song.right]


# ---- [SECTION] Ogg output ----------------------------------------------------------------------


def _ogg_crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


OGG_CRC = _ogg_crc_table()


def fix_ogg_serial(path, serial):
    """Gives every page of the Ogg file the stream serial number `serial` (and its checksum again). The
    encoder picks a random serial, so without this every run would change the files' bytes, and with them
    the bundle's version, for the same sound."""
    data = bytearray(open(path, "rb").read())
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            sys.exit(f"make_sounds.py: {path} is not an Ogg file where expected (offset {pos})")
        segments = data[pos + 26]
        size = 27 + segments + sum(data[pos + 27:pos + 27 + segments])
        struct.pack_into("<I", data, pos + 14, serial)
        struct.pack_into("<I", data, pos + 22, 0)
        crc = 0
        for byte in data[pos:pos + size]:
            crc = ((crc << 8) & 0xFFFFFFFF) ^ OGG_CRC[((crc >> 24) ^ byte) & 0xFF]
        struct.pack_into("<I", data, pos + 22, crc)
        pos += size
    with open(path, "wb") as f:
        f.write(data)


def encode_ogg(wav_path, ogg_path, quality, serial, effects=()):
    subprocess.run(["sox", "-R", wav_path, "-C", str(quality), ogg_path, *effects], check=True)
    fix_ogg_serial(ogg_path, serial)


# ---- [SECTION] voices ---------------------------------------------------------------------------


def voice(text, out_path, tmp, serial):
    raw = os.path.join(tmp, "voice.wav")
    subprocess.run(["espeak-ng", "-v", "en-us+f3", "-s", "150", "-p", "62", "-a", "160", "-w", raw, text],
                   check=True)
    # Trimmed at both ends, brightened a little, a small room added, levelled, at the game's rate.
    encode_ogg(raw, out_path, 4, serial,
               ["silence", "1", "0.005", "0.5%", "reverse", "silence", "1", "0.005", "0.5%", "reverse", "gain", "-6",
                "highpass", "90", "treble", "+3", "reverb", "18", "50", "40", "gain", "-n", "-3", "rate", "44100",
                "pad", "0", "0.1"])


# ---- [SECTION] the bundle -----------------------------------------------------------------------

# name -> (file, builder) for the synthesised effects.
EFFECTS = {
    "btn_click_0": lambda: button_click(2900, 1),
    "btn_click_1": lambda: button_click(3300, 2),
    "btn_click_2": lambda: button_click(2600, 3),
    "gallery_click_0": lambda: gallery_click(620, 4),
    "gallery_click_1": lambda: gallery_click(700, 5),
    "connect_0": lambda: connect(880, 6),
    "connect_1": lambda: connect(988, 7),
    "success_0": lambda: success([523.25, 659.26, 783.99, 1046.50], 8),  # C E G C
    "success_1": lambda: success([587.33, 739.99, 880.00, 1174.66], 9),  # D F# A D
    "add_to_gallery_0": lambda: add_to_gallery([1567.98, 2093.00], 10),
    "add_to_gallery_1": lambda: add_to_gallery([1760.00, 2349.32], 11),
}
MUSIC = "music_loop"
VOICES = [f"exclamation_{i}" for i in range(len(EXCLAMATIONS))]

LISTS = {
    "BtnClickSounds": ["btn_click_0", "btn_click_1", "btn_click_2"],
    "SuccessSounds": ["success_0", "success_1"],
    "ConnectSounds": ["connect_0", "connect_1"],
    "ClickInGallery": ["gallery_click_0", "gallery_click_1"],
    "AddToGallery": ["add_to_gallery_0", "add_to_gallery_1"],
    "UIExclamationVoice": VOICES,
}


def clip_file(name):
    return f"{name}.ogg" if name == MUSIC or name in VOICES else f"{name}.wav"


def template():
    return {
        "objects": [{
            "id": "root",
            "name": "SoundManager",
            "components": [{
                "type": "SoundManager",
                "fields": {"BGSource": {"ref": "bg"}, "UISource": {"ref": "ui"}, **LISTS},
            }],
            "children": [
                {"name": "BGSource", "components": [{
                    "type": "AudioSource", "id": "bg",
                    "fields": {"Clip": MUSIC, "Loop": True, "PlayOnAwake": True, "Volume": 1.0}}]},
                {"name": "UISource", "components": [{
                    "type": "AudioSource", "id": "ui",
                    "fields": {"Loop": False, "PlayOnAwake": False, "Volume": 1.0}}]},
            ],
        }]
    }


def bundle_table():
    names = list(EFFECTS) + [MUSIC] + VOICES
    assets = [{"name": n, "type": "audio clip", "file": f"bundles/sounds/clips/{clip_file(n)}"} for n in names]
    assets.append({"name": "SoundManager", "type": "template", "file": "bundles/sounds/SoundManager.template.json"})
    return {"assets": assets}


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=2)
        f.write("\n")


def make():
    for tool in ("sox", "espeak-ng"):
        if not shutil.which(tool):
            sys.exit(f"make_sounds.py: {tool} is missing (scripts/bootstrap installs it)")
    os.makedirs(CLIPS, exist_ok=True)
    for name, build in EFFECTS.items():
        write_wav(os.path.join(CLIPS, clip_file(name)), [build()])
        print("wrote", clip_file(name))
    with tempfile.TemporaryDirectory() as tmp:
        left, right = music()
        raw = os.path.join(tmp, "music.wav")
        write_wav(raw, [left, right])
        encode_ogg(raw, os.path.join(CLIPS, clip_file(MUSIC)), 3, 1000)
        print("wrote", clip_file(MUSIC))
        for k, (name, text) in enumerate(zip(VOICES, EXCLAMATIONS)):
            voice(text, os.path.join(CLIPS, clip_file(name)), tmp, 1001 + k)
            print("wrote", clip_file(name), f"({text})")
    write_json(os.path.join(BUNDLE, "SoundManager.template.json"), template())
    write_json(os.path.join(BUNDLE, "bundle.json"), bundle_table())
    print("wrote SoundManager.template.json, bundle.json")


# ---- [SECTION] checks ---------------------------------------------------------------------------


def decode(path):
    """The clip as mono float samples at RATE, decoded by sox."""
    out = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE), "-"],
                         check=True, capture_output=True).stdout
    data = array.array("h")
    data.frombytes(out)
    return [s / 32768 for s in data]


def fft(x):
    """Radix-2 FFT of a list of complex numbers (length a power of two)."""
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = complex(math.cos(-TAU * k / n), math.sin(-TAU * k / n)) * odd[k]
        out[k], out[k + n // 2] = even[k] + t, even[k] - t
    return out


def spectrum_bands(samples, edges=(0, 300, 1000, 3000, 8000, RATE // 2)):
    """Share of the clip's energy in each frequency band: power spectra of Hann-windowed frames of 2048
    samples, half overlapping, summed over the whole clip."""
    n = 2048
    window = [0.5 - 0.5 * math.cos(TAU * i / (n - 1)) for i in range(n)]
    energy = [0.0] * (len(edges) - 1)
    padded = samples + [0.0] * n
    for start in range(0, len(samples), n // 2):
        spectrum = fft([complex(a * w) for a, w in zip(padded[start:start + n], window)])
        for k in range(1, n // 2):
            f = k * RATE / n
            b = next(i for i in range(len(edges) - 1) if f < edges[i + 1])
            energy[b] += abs(spectrum[k]) ** 2
    total = sum(energy) or 1.0
    return [e / total for e in energy]


def check():
    print("clip               length    peak       rms        energy below 300 Hz | 0.3-1 | 1-3 | 3-8 | 8+ kHz")
    for name in list(EFFECTS) + VOICES:
        s = decode(os.path.join(CLIPS, clip_file(name)))
        peak = max(abs(x) for x in s)
        rms = math.sqrt(sum(x * x for x in s) / len(s))
        bands = " ".join(f"{100 * b:5.1f}%" for b in spectrum_bands(s))
        print(f"{name:18s} {len(s) / RATE:6.3f} s  {20 * math.log10(peak):6.1f} dB  {20 * math.log10(rms):6.1f} dB  "
              f"{bands}")
    s = decode(os.path.join(CLIPS, clip_file(MUSIC)))
    steps = sorted(abs(b - a) for a, b in zip(s, s[1:]))
    seam = abs(s[0] - s[-1])
    print(f"{MUSIC}: {len(s)} samples ({len(s) / RATE:.2f} s, loop of {LOOP}); end-to-start step {seam:.5f}, "
          f"median step {steps[len(steps) // 2]:.5f}, 99.9th percentile {steps[int(len(steps) * 0.999)]:.5f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="measure the committed clips instead")
    args = parser.parse_args()
    if args.check:
        check()
    else:
        make()


if __name__ == "__main__":
    main()
