#!/usr/bin/env python3
"""Compare a capture from the sound server with the commentary recording.

  audio.py rms CAPTURE.raw [FROM_BYTE [TO_BYTE]]
      -> the RMS of the capture (raw signed 16-bit little-endian mono), or of a slice
  audio.py match RECORDING.wav CAPTURE.raw SECONDS
      -> "matched=<m> chunks=<n> lag=<s> stalled=<s> rms=<r> worst=<c> corr=<c,...>":
         each quarter second of the recording's first SECONDS is found in the
         capture; m of the n pieces correlate above 0.9 (normalised, on the
         raw samples); lag is where the recording begins in the capture
         (negative if the capture began just after it), stalled how much later
         the last piece came than the first would have it, rms the loudness
         of the captured stretch

Lags are found on 5 ms and 1 ms loudness envelopes, then to the sample on the
raw waveform, so a volume change still gives a high correlation.
"""
import array
import itertools
import math
import operator
import sys
import wave

FRAME = 220  # 5 ms at 44.1 kHz


def load_raw(path, start=0, end=None):
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()[start:end]
    samples.frombytes(data[: len(data) // 2 * 2])
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def load_wav(path, seconds):
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            sys.exit("audio.py: only 16-bit recordings are handled")
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(int(seconds * rate)))
    if sys.byteorder == "big":
        samples.byteswap()
    if channels > 1:
        samples = array.array("h", (sum(samples[i : i + channels]) // channels for i in range(0, len(samples), channels)))
    return rate, samples


def dot(a, b):
    return sum(map(operator.mul, a, b))


def rms(samples):
    return math.sqrt(dot(samples, samples) / len(samples)) if samples else 0.0


def correlation(a, b):
    denominator = math.sqrt(dot(a, a) * dot(b, b))
    return dot(a, b) / denominator if denominator else 0.0


def envelope(samples, hop, width):
    """Loudness (sum of magnitudes over width samples) every hop samples."""
    prefix = list(itertools.accumulate(map(abs, samples), initial=0))
    return [prefix[p + width] - prefix[p] for p in range(0, len(samples) - width + 1, hop)]


def centred(values):
    mean = sum(values) / len(values)
    return [v - mean for v in values]


def best_envelope_lag(ref_env, cap_env, candidates):
    """The offset (in hops) among candidates where cap_env follows ref_env best."""
    ref_env = centred(ref_env)
    best, best_c = None, -2.0
    for k in candidates:
        if k < 0:
            continue
        window = cap_env[k : k + len(ref_env)]
        if len(window) < len(ref_env):
            break
        c = correlation(ref_env, centred(window))
        if c > best_c:
            best, best_c = k, c
    return best


def match(wav_path, capture_path, seconds):
    rate, ref = load_wav(wav_path, seconds)
    # Lead-in silence lets a capture that began a few milliseconds after the
    # recording had started still line up (at a negative lag).
    lead = rate // 2
    cap = array.array("h", bytes(2 * lead)) + load_raw(capture_path)
    if len(cap) < len(ref) + lead:
        print("matched=0 chunks=0 (capture shorter than %.1f s)" % seconds)
        return
    # Hops of about 5 ms and 1 ms, and quarter-second pieces, each a whole
    # number of the smaller, so hop numbers convert to sample offsets exactly.
    fine = rate // 1000
    coarse = 5 * fine
    chunk = 50 * coarse
    ref5, cap5 = envelope(ref, coarse, 4 * coarse), envelope(cap, coarse, 4 * coarse)
    ref1, cap1 = envelope(ref, fine, 10 * fine), envelope(cap, fine, 10 * fine)
    # Each piece of the recording is looked for on its own: a busy machine may
    # let the player run dry now and then, which shifts what follows a little
    # later; it never plays anything earlier.
    lags, corrs = [], []
    for start in range(0, len(ref) - chunk + 1, chunk):
        if lags:
            previous = lags[-1] // coarse
            candidates = range(previous - 2, previous + chunk // coarse)
        else:
            candidates = range(0, len(cap5))
        n5 = (chunk - 4 * coarse) // coarse + 1
        k5 = best_envelope_lag(ref5[start // coarse : start // coarse + n5], cap5[start // coarse :], candidates)
        if k5 is None:
            break
        n1 = (chunk - 10 * fine) // fine + 1
        k1 = best_envelope_lag(
            ref1[start // fine : start // fine + n1],
            cap1[start // fine :],
            range(k5 * coarse // fine - 10, k5 * coarse // fine + 11),
        )
        piece = ref[start : start + chunk]
        lag = max(
            range(max(0, k1 * fine - 2 * fine), k1 * fine + 2 * fine + 1),
            key=lambda k: dot(piece, cap[k + start : k + start + chunk]),
        )
        lags.append(lag)
        corrs.append(correlation(piece, cap[lag + start : lag + start + chunk]))
    if not lags:
        print("matched=0 chunks=0 (the recording was not found)")
        return
    matched = sum(1 for c in corrs if c > 0.9)
    stretch = cap[lags[0] : lags[0] + len(ref)]
    print(
        "matched=%d chunks=%d lag=%.3f stalled=%.3f rms=%.1f worst=%.3f corr=%s"
        % (
            matched,
            len(corrs),
            (lags[0] - lead) / rate,
            (lags[-1] - lags[0]) / rate,
            rms(stretch),
            min(corrs),
            ",".join("%.2f" % c for c in corrs),
        )
    )


def main(argv):
    if argv[1] == "rms":
        bounds = [int(v) for v in argv[3:5]]
        print("%.1f" % rms(load_raw(argv[2], *bounds)))
    elif argv[1] == "match":
        match(argv[2], argv[3], float(argv[4]))
    else:
        sys.exit("audio.py: unknown command " + argv[1])


if __name__ == "__main__":
    main(sys.argv)
