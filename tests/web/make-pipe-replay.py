#!/usr/bin/env python3
"""Writes tests/web/pipe-4x4.txt: from the start scene, accept the terms, open the classic 4 x 4
pipe board and solve the board that the given seed deals, then check the replay on the desktop
binary (the win count "4x4" must be 1 at the end).

    tests/web/make-pipe-replay.py build/debug/gamepack [SEED]

The board is read from the binary's own dump at the frame the taps start, and solved cell by
cell from the bottom left (a tap turns a piece a quarter turn: its new top is its old right).
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN_W, SCREEN_H = 1080, 1920

# Tick the terms box, press play, wait for the intro gate's buttons, then Pipes, Classic, 4 x 4.
NAVIGATION = """\
10 down 540 870
12 up 540 870
20 click Canvas/TermsPanel/PlayButton
400 click Canvas/Gate/MenuButtons/Pipes
500 click Canvas/mode Classic
600 click Canvas/pipe/board 4x4
"""
FIRST_TAP = 800
TAP_EVERY = 40  # frames: each quarter turn has ended before the next tap
AFTER_WIN = 240  # frames kept after the last tap: the win panel shows 3 s after the win


def run(binary, seed, replay_text, frames, work):
    replay = os.path.join(work, "replay.txt")
    dump = os.path.join(work, "dump.json")
    data = os.path.join(work, "data-%d" % frames)
    with open(replay, "w") as f:
        f.write(replay_text)
    subprocess.run([binary, "--headless", "--offline", "--seed", str(seed), "--data-dir", data,
                    "--replay", replay, "--frames", str(frames), "--dump", dump],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(dump) as f:
        return json.load(f)


def component(dump, kind):
    for o in dump["objects"]:
        for c in o["components"]:
            if c["type"] == kind:
                yield o, c


def turned(v, taps):
    for _ in range(taps):
        v = v[1:] + v[:1]
    return v


def solve(cells, w, h):
    placed, taps = {}, {}

    def place(i):
        if i == w * h:
            return True
        x, y = i % w, i // w
        for t in range(4):
            r = turned(cells[(x, y)], t)
            below = 0 if y == 0 else placed[(x, y - 1)][0]
            left = 0 if x == 0 else placed[(x - 1, y)][1]
            if r[2] != below or r[3] != left:
                continue
            if (y == h - 1 and r[0]) or (x == w - 1 and r[1]):
                continue
            placed[(x, y)], taps[(x, y)] = r, t
            if place(i + 1):
                return True
        return False

    return taps if place(0) else None


def main():
    binary = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    with tempfile.TemporaryDirectory() as work:
        dump = run(binary, seed, NAVIGATION, FIRST_TAP - 1, work)
        if dump["scene"]["name"] != "4x4":
            sys.exit("make-pipe-replay: the navigation ended in %s" % dump["scene"]["name"])
        _, cam = next(component(dump, "Camera"))
        cam_obj = next(o for o, _ in component(dump, "Camera"))
        half = cam["fields"]["orthographicSize"]
        cx, cy = cam_obj["position"][0], cam_obj["position"][1]
        ppu = SCREEN_H / (2 * half)
        _, gm = next(component(dump, "GameManager"))
        w, h = gm["fields"]["puzzle"]["width"], gm["fields"]["puzzle"]["height"]
        cells = {}
        for o, c in component(dump, "piece"):
            if not o["activeInHierarchy"] or o["path"].startswith("templates/"):
                continue
            x, y = round(o["position"][0]), round(o["position"][1])
            cells[(x, y)] = list(c["fields"]["values"])
        if len(cells) != w * h:
            sys.exit("make-pipe-replay: %d pieces on a %d x %d board" % (len(cells), w, h))
        taps = solve(cells, w, h)
        if taps is None:
            sys.exit("make-pipe-replay: the dealt board has no solution")
        if sum(taps.values()) == 0:
            taps[(0, 0)] = 4  # dealt solved: a full turn of one piece declares it

        lines = ["# Made by tests/web/make-pipe-replay.py %s %d: accept the terms, open the" %
                 (os.path.basename(binary), seed),
                 "# classic 4 x 4 pipe board and solve the board that seed %d deals." % seed,
                 NAVIGATION.rstrip("\n")]
        frame = FIRST_TAP
        board = " ".join("".join(str(v) for v in cells[(x, y)])
                         for y in range(h) for x in range(w))
        # In rounds, one tap a piece each: no two taps in a row on the same piece.
        for turn in range(max(taps.values())):
            for y in range(h):
                for x in range(w):
                    if taps[(x, y)] <= turn:
                        continue
                    sx = round(SCREEN_W / 2 + (x - cx) * ppu)
                    sy = round(SCREEN_H / 2 + (y - cy) * ppu)
                    lines.append("%d down %d %d" % (frame, sx, sy))
                    lines.append("%d up %d %d" % (frame + 6, sx, sy))
                    frame += TAP_EVERY
        text = "\n".join(lines) + "\n"
        end = frame + AFTER_WIN
        check = run(binary, seed, text + "# the run ends here\n%d move 540 960\n" % end, end + 1,
                    work)
        if check["store"].get("4x4") != "1":
            sys.exit("make-pipe-replay: the replay did not win the board (store %s)" %
                     check["store"])
        out = os.path.join(HERE, "pipe-4x4.txt")
        with open(out, "w") as f:
            f.write(text)
            f.write("# the run ends here\n%d move 540 960\n" % end)
        with open(os.path.join(HERE, "pipe-4x4.json"), "w") as f:
            json.dump({"seed": seed, "frames": end + 1, "firstTap": FIRST_TAP,
                       "pieces": gm["fields"]["puzzle"]["pieces"]}, f)
            f.write("\n")
        print("wrote %s (%d taps, %d frames), board %s" %
              (out, sum(taps.values()), end + 1, board))


if __name__ == "__main__":
    main()
