#!/usr/bin/python3
"""Checks a video that `calmora video` wrote, by decoding it with Debian's ffmpeg.

  video_frames.py probe VIDEO CODEC FPS FRAMES   codec, constant rate, one key frame first, no sound
  video_frames.py seam VIDEO [MAX_RATIO]         the loop's seam against its own frame-to-frame change
                                                 (at most MAX_RATIO, 1.5, times the median change)
  video_frames.py match VIDEO PNG_DIR MIN_DB     frame k against render's frame-%04d.png k (PSNR)
"""
import json
import subprocess
import sys

import numpy


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-show_frames",
                          "-show_entries", "stream=codec_type,codec_name,r_frame_rate,nb_read_frames,width,height:"
                          "frame=key_frame", "-of", "json", path], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def frames_of(path, width=None, height=None, pattern=False):
    """Every frame as a float array (frames, height, width, 3)."""
    if width is None:
        stream = probe(path)["streams"][0]
        width, height = stream["width"], stream["height"]
    args = ["ffmpeg", "-v", "error"] + (["-f", "image2"] if pattern else []) + \
           ["-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]
    raw = subprocess.run(args, check=True, capture_output=True).stdout
    frames = numpy.frombuffer(raw, dtype=numpy.uint8).reshape(-1, height, width, 3)
    return frames.astype(numpy.float64)


def mean_difference(a, b):
    return float(numpy.mean(numpy.abs(a - b)))


def psnr(a, b):
    mse = float(numpy.mean((a - b) ** 2))
    return 99.0 if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)


def main():
    what = sys.argv[1]
    if what == "probe":
        path, codec, fps, count = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
        info = probe(path)
        kinds = [s["codec_type"] for s in info["streams"]]
        if kinds != ["video"]:
            fail(f"{path}: streams {kinds}, expected one video stream and no sound")
        stream = info["streams"][0]
        if stream["codec_name"] != codec or stream["r_frame_rate"] != f"{fps}/1":
            fail(f"{path}: {stream['codec_name']} at {stream['r_frame_rate']}, expected {codec} at {fps}/1")
        if int(stream["nb_read_frames"]) != count:
            fail(f"{path}: {stream['nb_read_frames']} frames, expected {count}")
        keys = [i for i, f in enumerate(info["frames"]) if f["key_frame"] == 1]
        if keys != [0]:
            fail(f"{path}: key frames {keys[:10]}, expected frame 0 alone")
    elif what == "seam":
        frames = frames_of(sys.argv[2])
        steps = [mean_difference(frames[i], frames[i + 1]) for i in range(len(frames) - 1)]
        median = float(numpy.median(steps))
        seam = mean_difference(frames[-1], frames[0])
        print(f"{sys.argv[2]}: {len(frames)} frames, seam {seam:.3f}, median step {median:.3f}, "
              f"ratio {seam / median if median else 0:.2f}")
        most = float(sys.argv[3]) if len(sys.argv) > 3 else 1.5
        if seam > most * median:
            fail(f"{sys.argv[2]}: the seam ({seam:.3f}) is more than {most} times the median step ({median:.3f})")
    elif what == "match":
        video, folder, least = sys.argv[2], sys.argv[3], float(sys.argv[4])
        frames = frames_of(video)
        rendered = frames_of(folder + "/frame-%04d.png", frames.shape[2], frames.shape[1], pattern=True)
        if len(rendered) < len(frames):
            fail(f"{len(rendered)} rendered frames for {len(frames)} video frames")
        worst = min(psnr(frames[k], rendered[k]) for k in range(len(frames)))
        print(f"{video}: the worst of {len(frames)} frames is {worst:.1f} dB from render's")
        if worst < least:
            fail(f"{video}: a frame is {worst:.1f} dB from render's, below {least} dB")
    else:
        fail("unknown check " + what)


if __name__ == "__main__":
    main()
