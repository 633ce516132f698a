#!/usr/bin/env python3
"""Judges the resident-size samples of a soak run (tools/soak.sh) and prints their figures.

Input: one sample a line, "SECONDS KB" (seconds since the game started, VmRSS in kB).
Memory keeps growing after the first minute when even the lowest size of the run's last part
(the last quarter of the time after the first minute, at least 20 s) lies more than LIMIT_MIB
above the highest size of the first minute's second half (start-up is over by then). Using the
lowest and the highest keeps short peaks and the allocator's ups and downs from counting; a
leak raises every later sample.

Usage: soak_rss.py RSS_LOG LIMIT_MIB
Exit status: 0 settled, 2 still growing, 1 too few samples (the run must last 90 s).
"""
import sys


def mib(kb):
    return kb / 1024.0


def judge(samples, limit_mib):
    """Returns (exit status, the figures as one line of text)."""
    if not samples or samples[-1][0] < 90 or not any(30 <= t <= 60 for t, _ in samples):
        return 1, "RSS: too few samples (%d over %.0f s)" % (
            len(samples), samples[-1][0] if samples else 0)
    end = samples[-1][0]
    at_1 = min(samples, key=lambda s: abs(s[0] - 60))
    first = max(kb for t, kb in samples if 30 <= t <= 60)
    tail_from = end - max(20.0, (end - 60) / 4)
    tail = min(kb for t, kb in samples if t >= tail_from)
    later = [(t, kb) for t, kb in samples if t >= 60]
    mean_t = sum(t for t, _ in later) / len(later)
    mean_kb = sum(kb for _, kb in later) / len(later)
    var = sum((t - mean_t) ** 2 for t, _ in later)
    slope = mib(sum((t - mean_t) * (kb - mean_kb) for t, kb in later) / var * 60) if var else 0
    growth = mib(tail - first)
    text = ("RSS: %.1f MiB at 1 min (%.0f s), %.1f MiB at the end (%.0f s), peak %.1f MiB; "
            "growth %.1f MiB (limit %.1f) from the first minute's second half (up to %.1f MiB) "
            "to the last %.0f s (down to %.1f MiB); slope after 1 min %.2f MiB/min; %d samples"
            % (mib(at_1[1]), at_1[0], mib(samples[-1][1]), end,
               mib(max(kb for _, kb in samples)), growth, limit_mib, mib(first),
               end - tail_from, mib(tail), slope, len(samples)))
    return (2 if growth > limit_mib else 0), text


def main():
    if len(sys.argv) != 3:
        print("usage: soak_rss.py RSS_LOG LIMIT_MIB", file=sys.stderr)
        return 1
    samples = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
    status, text = judge(samples, float(sys.argv[2]))
    print(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
