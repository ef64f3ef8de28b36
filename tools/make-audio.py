#!/usr/bin/env python3
"""Make the game's music and sound effects.

Writes, from nothing but arithmetic (no samples, no recordings):

  data/Audio/Music/brindlewick.mp3    32 s chiptune loop (16 bars at 120 bpm)
  data/Audio/Sounds/collectLetter.mp3 bright rising chime, 0.25 s
  data/Audio/Sounds/loseLetter.mp3    low falling buzz, 0.4 s
  data/Audio/Sounds/winRound.mp3      short fanfare, 0.9 s
  examples/cellar/data/Audio/Sounds/gem.mp3
                                      the Cellar example's sparkle, 0.35 s

Every sound is synthesised here as 44.1 kHz stereo, written as a 16-bit WAV
with the standard `wave` module and encoded by `lame` at 128 kbit/s CBR.
lame writes its Info tag (encoder delay and padding), so a decoder that
reads it gets back exactly the samples made here; the game's music then
loops without a gap.

The music loops cleanly: it is an exact whole number of bars, every note
starts and ends at zero amplitude inside the piece (nothing rings over the
loop point), and every waveform is zero-mean.

Needs python3 (standard library only) and lame. Output is deterministic.
Rerun from the repository root or anywhere else with:

    python3 tools/make-audio.py [FILE NAME...]

where file names (gem.mp3, ...) pick some of the files; none makes them all.
"""

import array
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

RATE = 44100
PEAK_DBFS = -3.0

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MUSIC_DIR = os.path.join(ROOT, "data", "Audio", "Music")
SOUND_DIR = os.path.join(ROOT, "data", "Audio", "Sounds")
CELLAR_SOUND_DIR = os.path.join(ROOT, "examples", "cellar", "data", "Audio",
                                "Sounds")

# Music timing: 120 beats per minute, 4 beats per bar, 16 bars = 32 s.
BPM = 120
BEAT = RATE * 60 // BPM          # 22050 samples
EIGHTH = BEAT // 2               # 11025 samples
BAR = 4 * BEAT
BARS = 16
MUSIC_LENGTH = BARS * BAR        # 1 411 200 samples, exactly 32 s


# ---------------------------------------------------------------- helpers

def midi_hz(note):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def polyblep(t, dt):
    """Band-limiting correction for a step at phase 0 (phase t in [0, 1))."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def pulse_sample(phase, dt, duty):
    """One sample of a band-limited, zero-mean pulse wave."""
    value = 1.0 if phase < duty else -1.0
    value += polyblep(phase, dt)
    value -= polyblep((phase + 1.0 - duty) % 1.0, dt)
    return value - (2.0 * duty - 1.0)


def saw_sample(phase, dt):
    """One sample of a band-limited sawtooth, falling from +1 to -1."""
    return 1.0 - 2.0 * phase + polyblep(phase, dt)


def triangle_sample(phase):
    """One sample of a triangle wave (its harmonics fall fast; no aliasing
    worth correcting at the pitches used here)."""
    return 4.0 * abs(phase - 0.5) - 1.0


def envelope(i, n, attack, release, decay=None, sustain=1.0):
    """Gain at sample i of an n-sample note: linear attack from 0, optional
    exponential decay toward `sustain`, linear release ending at 0 on the
    note's last sample."""
    gain = 1.0
    if decay:
        gain = sustain + (1.0 - sustain) * math.exp(-i / decay)
    if i < attack:
        gain *= i / attack
    left = n - 1 - i
    if left < release:
        gain *= left / release
    return gain


def lowpass(samples, cutoff):
    """One-pole low-pass filter, in place; softens square edges."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y = 0.0
    for i, x in enumerate(samples):
        y += a * (x - y)
        samples[i] = y
    return samples


def ms(milliseconds):
    """Milliseconds to a whole number of samples."""
    return int(RATE * milliseconds / 1000.0)


# ----------------------------------------------------------------- voices

def shaped(samples, **shape):
    """Apply envelope(**shape) to samples, in place; done after any
    filtering so that every note starts and ends exactly at zero."""
    n = len(samples)
    for i in range(n):
        samples[i] *= envelope(i, n, **shape)
    return samples


def melody_note(note, n):
    """Lead: 50% square with a delayed gentle vibrato, low-passed."""
    base = midi_hz(note)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        depth = min(1.0, max(0.0, (t - 0.15) / 0.2)) * 0.004
        freq = base * (1.0 + depth * math.sin(2.0 * math.pi * 5.5 * t))
        dt = freq / RATE
        out[i] = pulse_sample(phase, dt, 0.5)
        phase = (phase + dt) % 1.0
    return shaped(lowpass(out, 4500.0), attack=ms(6), release=ms(25),
                  decay=RATE * 0.35, sustain=0.6)


def arp_note(note, n):
    """Arpeggio: thin 25% pulse, plucked (fast decay)."""
    dt = midi_hz(note) / RATE
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        out[i] = pulse_sample(phase, dt, 0.25)
        phase = (phase + dt) % 1.0
    return shaped(lowpass(out, 3500.0), attack=ms(3), release=ms(10),
                  decay=RATE * 0.05, sustain=0.0)


def bass_note(note, n):
    """Bass: triangle, short and round."""
    dt = midi_hz(note) / RATE
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        gain = envelope(i, n, ms(4), ms(15), decay=RATE * 0.12, sustain=0.5)
        out[i] = gain * triangle_sample(phase)
        phase = (phase + dt) % 1.0
    return out


def kick(n):
    """Kick drum: sine sweeping from 150 Hz down to 45 Hz."""
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 45.0 + 105.0 * math.exp(-t / 0.03)
        gain = envelope(i, n, ms(1), ms(20), decay=RATE * 0.08, sustain=0.0)
        out[i] = gain * math.sin(2.0 * math.pi * phase)
        phase += freq / RATE
    return out


def snare(n, rng):
    """Snare: soft noise burst over a short 190 Hz tone."""
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1.0, 1.0) * math.exp(-t / 0.045)
        tone = 0.5 * math.sin(2.0 * math.pi * 190.0 * t) * math.exp(-t / 0.03)
        out[i] = noise + tone
    return shaped(lowpass(out, 6000.0), attack=ms(1), release=ms(15))


def hihat(n, rng):
    """Closed hi-hat: very short high noise (a crude high-pass by
    differencing)."""
    out = [0.0] * n
    previous = 0.0
    for i in range(n):
        noise = rng.uniform(-1.0, 1.0)
        high = 0.5 * (noise - previous)
        previous = noise
        out[i] = envelope(i, n, ms(1), ms(5), decay=RATE * 0.012,
                          sustain=0.0) * high
    return out


# ------------------------------------------------------------------ score

# Chord of each bar: (bass root as a MIDI note, chord tones for the arpeggio).
C, G, AM, F = ((48, (60, 64, 67, 72)), (43, (59, 62, 67, 71)),
               (45, (57, 60, 64, 69)), (41, (57, 60, 65, 69)))
CHORDS = [C, G, AM, F, C, G, F, C,
          AM, F, C, G, AM, F, G, G]

# Melody, bar by bar: (start, length) in eighths within the bar, MIDI note.
MELODY = [
    [(0, 2, 76), (2, 2, 79), (4, 1, 76), (5, 1, 74), (6, 2, 72)],
    [(0, 3, 74), (3, 1, 71), (4, 2, 67), (6, 2, 71)],
    [(0, 2, 72), (2, 2, 76), (4, 3, 81), (7, 1, 79)],
    [(0, 2, 77), (2, 1, 76), (3, 1, 74), (4, 4, 72)],
    [(0, 1, 76), (1, 1, 76), (2, 2, 79), (4, 2, 84), (6, 1, 83), (7, 1, 81)],
    [(0, 3, 79), (3, 1, 74), (4, 2, 71), (6, 2, 74)],
    [(0, 2, 81), (2, 1, 79), (3, 1, 77), (4, 2, 76), (6, 2, 74)],
    [(0, 5, 72)],
    [(0, 2, 69), (2, 2, 72), (4, 2, 76), (6, 2, 81)],
    [(0, 3, 81), (3, 1, 79), (4, 2, 77), (6, 2, 72)],
    [(0, 2, 79), (2, 2, 76), (4, 2, 72), (6, 2, 76)],
    [(0, 4, 74), (4, 2, 71), (6, 2, 74)],
    [(0, 2, 76), (2, 2, 81), (4, 3, 84), (7, 1, 83)],
    [(0, 2, 81), (2, 2, 77), (4, 2, 72), (6, 2, 77)],
    [(0, 3, 79), (3, 1, 77), (4, 2, 76), (6, 2, 74)],
    [(0, 2, 71), (2, 2, 74), (4, 3, 79)],
]


class Mix:
    """A stereo mix of fixed length; notes are added at sample offsets and
    must end inside it (nothing wraps round the loop point)."""

    def __init__(self, length):
        self.left = [0.0] * length
        self.right = [0.0] * length

    def add(self, start, samples, gain, pan=0.0):
        """Add mono samples at `start`, pan -1 (left) .. +1 (right)."""
        if start < 0 or start + len(samples) > len(self.left):
            raise ValueError("note at %d runs outside the mix" % start)
        angle = (pan + 1.0) * math.pi / 4.0
        gl, gr = gain * math.cos(angle), gain * math.sin(angle)
        left, right = self.left, self.right
        for i, x in enumerate(samples, start):
            left[i] += gl * x
            right[i] += gr * x


def cached(render):
    """Memoise a note renderer: the same note always renders the same."""
    memo = {}

    def wrapper(*key):
        if key not in memo:
            memo[key] = render(*key)
        return memo[key]
    return wrapper


def compose_music():
    """The 16-bar loop as a Mix."""
    mix = Mix(MUSIC_LENGTH)
    lead, arp, bass = cached(melody_note), cached(arp_note), cached(bass_note)
    sixteenth = EIGHTH / 2.0
    for bar, (root, tones) in enumerate(CHORDS):
        bar_start = bar * BAR
        for start, length, note in MELODY[bar]:
            n = int(length * EIGHTH - ms(30))
            mix.add(bar_start + start * EIGHTH, lead(note, n), 0.30, -0.25)
        for step in range(8):
            note = root + (12 if step % 2 else 0)
            mix.add(bar_start + step * EIGHTH, bass(note, int(EIGHTH * 0.8)),
                    0.55)
        for step in range(16):
            note = tones[step % 4] + (12 if (step // 4) % 2 else 0)
            start = bar_start + int(round(step * sixteenth))
            mix.add(start, arp(note, int(sixteenth) - 8), 0.10, 0.45)
    add_drums(mix)
    return mix


def add_drums(mix):
    """Kick on beats 1 and 3, snare on 2 and 4, hi-hats on the eighths;
    the first bar of each half is left without snare to mark the phrase."""
    rng = random.Random(20240607)
    kick_sound = kick(ms(220))
    snares = [snare(ms(180), rng) for _ in range(4)]
    hats = [hihat(ms(60), rng) for _ in range(8)]
    for bar in range(BARS):
        bar_start = bar * BAR
        for beat in (0, 2):
            mix.add(bar_start + beat * BEAT, kick_sound, 0.45)
        if bar % 8:
            for beat in (1, 3):
                mix.add(bar_start + beat * BEAT, snares[(bar + beat) % 4],
                        0.16, 0.1)
        for step in range(8):
            gain = 0.07 if step % 2 else 0.045
            mix.add(bar_start + step * EIGHTH, hats[(bar + step) % 8],
                    gain, -0.35)


# ---------------------------------------------------------- sound effects

def chime():
    """collectLetter: two quick bell-like tones a fifth apart, rising."""
    mix = Mix(ms(250))
    for start, freq in ((0, 1046.5), (ms(60), 1568.0)):
        n = ms(250) - start
        tone = [0.0] * n
        for i in range(n):
            t = i / RATE
            w = 2.0 * math.pi * freq * t
            ring = math.sin(w) + 0.3 * math.sin(2 * w) + 0.1 * math.sin(3 * w)
            tone[i] = envelope(i, n, ms(3), ms(30), decay=RATE * 0.07,
                               sustain=0.0) * ring
        mix.add(start, tone, 0.5)
    return mix


def buzz():
    """loseLetter: two detuned sawtooths gliding down from 220 to 70 Hz."""
    n = ms(400)
    out = [0.0] * n
    phases = [0.0, 0.37]
    for i in range(n):
        t = i / RATE
        freq = 70.0 + 150.0 * math.exp(-t / 0.12)
        value = 0.0
        for k, detune in enumerate((1.0, 1.012)):
            dt = freq * detune / RATE
            value += saw_sample(phases[k], dt)
            phases[k] = (phases[k] + dt) % 1.0
        tremolo = 0.8 + 0.2 * math.sin(2.0 * math.pi * 18.0 * t)
        out[i] = 0.5 * value * tremolo
    mix = Mix(n)
    mix.add(0, shaped(lowpass(lowpass(out, 1800.0), 2500.0),
                      attack=ms(5), release=ms(150)), 1.0)
    return mix


def fanfare():
    """winRound: C-E-G climbing to a held, shimmering C major chord."""
    length = ms(900)
    mix = Mix(length)
    step = ms(90)
    for k, note in enumerate((72, 76, 79)):
        mix.add(k * step, fanfare_tone(note, ms(85), 0.5), 0.35)
    held = length - 3 * step
    for note, gain, pan in ((84, 0.35, 0.0), (76, 0.18, -0.4),
                            (79, 0.18, 0.4), (60, 0.22, 0.0)):
        mix.add(3 * step, fanfare_tone(note, held, 0.25), gain, pan)
    return mix


def fanfare_tone(note, n, duty):
    """A brassy pulse tone with vibrato, fading out over its second half."""
    base = midi_hz(note)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = base * (1.0 + 0.005 * math.sin(2.0 * math.pi * 6.0 * t))
        dt = freq / RATE
        out[i] = pulse_sample(phase, dt, duty)
        phase = (phase + dt) % 1.0
    return shaped(lowpass(out, 5000.0), attack=ms(5), release=n // 2)


def sparkle():
    """Cellar's gem: three quick sine pings climbing an octave, each ringing
    out under the next."""
    length = ms(350)
    mix = Mix(length)
    for k, note in enumerate((84, 88, 91, 96)):
        start = k * ms(45)
        n = length - start
        freq = midi_hz(note)
        ping = [0.0] * n
        for i in range(n):
            w = 2.0 * math.pi * freq * i / RATE
            ping[i] = envelope(i, n, ms(2), ms(40), decay=RATE * 0.05,
                               sustain=0.0) * (math.sin(w) + 0.2 * math.sin(3 * w))
        mix.add(start, ping, 0.4, -0.3 + 0.2 * k)
    return mix


# ----------------------------------------------------------------- output

def write_wav(path, mix):
    """Normalise to PEAK_DBFS and write a 16-bit stereo WAV."""
    peak = max(max(map(abs, mix.left)), max(map(abs, mix.right)))
    scale = 10.0 ** (PEAK_DBFS / 20.0) * 32767.0 / peak
    frames = array.array("h", [0]) * (2 * len(mix.left))
    frames[0::2] = array.array("h", (int(round(x * scale)) for x in mix.left))
    frames[1::2] = array.array("h", (int(round(x * scale)) for x in mix.right))
    if sys.byteorder == "big":
        frames.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames.tobytes())


def encode(wav_path, mp3_path):
    """Encode to 128 kbit/s CBR MP3 at 44.1 kHz with the Info tag."""
    subprocess.run(["lame", "--silent", "--nohist", "-q", "2", "-b", "128",
                    "--cbr", "--resample", "44.1", "--noreplaygain",
                    wav_path, mp3_path], check=True)


def main():
    """Render every sound and encode it into the data directory."""
    if shutil.which("lame") is None:
        sys.exit("make-audio: lame is needed (apt-get install lame)")
    jobs = [
        (os.path.join(SOUND_DIR, "collectLetter.mp3"), chime),
        (os.path.join(SOUND_DIR, "loseLetter.mp3"), buzz),
        (os.path.join(SOUND_DIR, "winRound.mp3"), fanfare),
        (os.path.join(MUSIC_DIR, "brindlewick.mp3"), compose_music),
        (os.path.join(CELLAR_SOUND_DIR, "gem.mp3"), sparkle),
    ]
    chosen = sys.argv[1:]
    if chosen:
        jobs = [job for job in jobs if os.path.basename(job[0]) in chosen]
        if len(jobs) != len(set(chosen)):
            sys.exit("make-audio: unknown file name among " + " ".join(chosen))
    with tempfile.TemporaryDirectory() as work:
        for mp3_path, make in jobs:
            os.makedirs(os.path.dirname(mp3_path), exist_ok=True)
            mix = make()
            wav_path = os.path.join(work, "sound.wav")
            write_wav(wav_path, mix)
            encode(wav_path, mp3_path)
            print("%s: %.3f s" % (os.path.relpath(mp3_path, ROOT),
                                  len(mix.left) / RATE))


if __name__ == "__main__":
    main()
