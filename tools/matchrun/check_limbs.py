#!/usr/bin/env python3
"""The ball against the players' bodies in whole computer matches, read from
matchrun's CSV rows and its --limbs rows alone (the limb rows come from
matchrun's own look at the posed limb boxes, not from the game's body test).

usage: check_limbs.py MATCHRUN SEEDS [--jobs N] [--draws-off] [--shootout]
                      [--teams-random] [--list]
  SEEDS is A-B or a comma list. Figures per match, then the totals:
  below_ground     rows with the ball's centre below its radius (5.5)
  lying_takes      a loose ball taken by a player lying on the ground
  lying_keeps      an owner on the ground who still holds it 0.3 s later
  limb_goals       goals after a limb of the conceding side lay more than
                   0.5 inside the loose ball since the last attacking touch,
                   in a frame in which he did not play it
  faster_off_still a loose ball off a player who did not move (his body
                   where it stood, the touching limb no faster than 100 u/s
                   in its row) that leaves faster than it came
  pinball          a ball whose centre was inside one body's limb and is in
                   another's within three frames
  slow_goals       goals crossing slower than 300 u/s; slow_reachable those
                   whose keeper could have run to the ball's way in time
  own_goals        own goals (listed with --list, to be read against the CSV)
  reaction_faster  a ball struck by a body (a deflection touch) that leaves
                   faster than it came and than the touching limb moved
  again_faster     of those, a body the ball had left within half a second
  held_in_lying    a held ball with a lying body's limb more than 0.5
                   inside it at the frame's end (each stretch counted once)
  held_in_limb     a held ball with another body's limb (lying or not) more
                   than 0.5 inside it at the frame's end for more than two
                   frames running (each stretch counted once)
"""
import argparse
import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from keeper_reach import reaches_in_time

NORMAL, PENALTY = 1, 18
SHOOTOUT = 4
HELD = 6
TACKLE, FALLEN = 12, 14
DEFLECT = 5
PLAYING = {9, 10, 12, 13, 20}
FRAME_S = 0.02
RADIUS = 5.5
KEEPERS = (3, 7)
# The rows of a player lying on the ground (the falls of tackles and body checks).
LYING_ROWS = {76, 77, 81, 85, 86, 89}


def team(s):
    return 0 if s < 4 else 1


def play(matchrun, seed, extra, workdir):
    csv = os.path.join(workdir, f"m{seed}.csv")
    limbs = os.path.join(workdir, f"m{seed}.limbs")
    run = subprocess.run([matchrun, "--seed", str(seed), "--csv", csv, "--limbs", limbs] + extra,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        print(f"seed {seed}: matchrun failed: {run.stderr.strip()[-200:]}", file=sys.stderr)
        return {"seed": seed, "failed": 1}
    own = []
    for line in run.stderr.splitlines():
        # "goal team T: footballer F kind K period P at MS ms", as the
        # statistics print it.
        w = line.split()
        if line.startswith("goal team ") and "kind" in w and w[w.index("kind") + 1] == "1":
            own.append(line)
    with open(csv) as f:
        header = f.readline().rstrip("\n").split(",")
        col = {n: i for i, n in enumerate(header)}
        rows = [line.rstrip("\n").split(",") for line in f]
    touch, end = {}, {}
    with open(limbs) as f:
        f.readline()
        for line in f:
            fr, s, _limb, depth, end_depth, speed, row, rowb = line.split(",")
            touch.setdefault(int(fr), []).append((int(s), float(depth), float(speed), int(row), int(rowb)))
            end.setdefault(int(fr), []).append((int(s), float(end_depth)))
    os.remove(csv)
    os.remove(limbs)
    return figures(seed, col, rows, touch, end, own)


def figures(seed, col, rows, touch, end, own):
    f = {"seed": seed, "below_ground": 0, "below_ground_open": 0, "lying_takes": 0, "lying_keeps": 0,
         "limb_goals": 0, "goals": 0, "faster_off_still": 0, "pinball": 0, "slow_goals": 0, "slow_reachable": 0,
         "own_goals": len(own), "reaction_faster": 0, "again_faster": 0, "held_in_lying": 0, "held_in_limb": 0, "notes": []}
    n = len(rows)
    ball = [(float(r[col["ball_x"]]), float(r[col["ball_y"]]), float(r[col["ball_z"]])) for r in rows]
    owner = [int(r[col["ball_owner"]]) for r in rows]
    bstate = [int(r[col["ball_state"]]) for r in rows]
    state = [int(r[col["state"]]) for r in rows]
    period = [int(r[col["period"]]) for r in rows]
    frame = [int(r[col["frame"]]) for r in rows]
    pst = [[int(r[col[f"p{s}_state"]]) for s in range(8)] for r in rows]
    prow = [[int(r[col[f"p{s}_row"]]) for s in range(8)] for r in rows]
    ppos = [[(float(r[col[f"p{s}_x"]]), float(r[col[f"p{s}_z"]])) for s in range(8)] for r in rows]
    touches = []
    for r in rows:
        t = []
        for e in r[col["touches"]].split():
            s, k, c = e.split(":")
            t.append((int(s), int(k)))
        touches.append(t)
    loose = [owner[i] < 0 and bstate[i] != HELD for i in range(n)]
    # A sliding tackler plays row 77 too, on his way to the ball: his win is
    # a tackle, not a take by a man lying down.
    lying = lambda i, s: pst[i][s] == FALLEN or (prow[i][s] in LYING_ROWS and pst[i][s] != TACKLE)
    for i in range(n):
        if ball[i][1] < RADIUS - 0.005:
            f["below_ground"] += 1
            if state[i] == NORMAL:
                f["below_ground_open"] += 1
                if f["below_ground_open"] == 1:
                    f["notes"].append(f"below ground {frame[i]} y {ball[i][1]}")
        if i > 0 and owner[i] >= 0 and owner[i - 1] != owner[i] and lying(i, owner[i]) and lying(i - 1, owner[i]):
            f["lying_takes"] += 1
            f["notes"].append(f"lying take {frame[i]} slot {owner[i]}")
        if i >= 15 and owner[i] >= 0 and all(owner[j] == owner[i] and pst[j][owner[i]] == FALLEN
                                             for j in range(i - 15, i + 1)) and \
                not (owner[i - 16] == owner[i] and pst[i - 16][owner[i]] == FALLEN):
            f["lying_keeps"] += 1
            f["notes"].append(f"lying keep {frame[i]} slot {owner[i]}")
    # Goals.
    for i in range(1, n):
        for t in (0, 1):
            c = col[f"score{t}"]
            if int(rows[i][c]) <= int(rows[i - 1][c]):
                continue
            f["goals"] += 1
            # Back to the last touch by the scoring side (or its holding).
            k = i - 1
            while k > 0 and not any(team(s) == t for s, _ in touches[k]) and not (owner[k] >= 0 and team(owner[k]) == t):
                k -= 1
            # A limb of the conceding side in the ball in a frame in which
            # he did not play it (no touch of his recorded: a body the ball
            # struck is a touch) is a limb the ball went through.
            worst = 0.0
            for j in range(k + 1, i + 1):
                if not loose[j]:
                    continue
                for s, depth, speed, row, rowb in touch.get(frame[j], []):
                    if team(s) != t and depth > worst and not any(s2 == s for s2, _ in touches[j]):
                        worst = depth
            if worst > 0.5:
                f["limb_goals"] += 1
                f["notes"].append(f"goal {frame[i]} after a conceding limb {worst:.1f} inside")
            if period[i] == SHOOTOUT:
                continue
            # Slow goals: the ball's speed as it crossed.
            m = i - 1
            while m > 1 and abs(ball[m - 1][0]) > 625.0:
                m -= 1
            v = math.dist(ball[m], ball[m - 1]) / FRAME_S
            if v < 300.0:
                f["slow_goals"] += 1
                kp = KEEPERS[1 - t]
                # Reachable: from some frame since the last touch by anyone
                # the keeper, running at 300 after 0.3 s, comes within 30 of
                # a point of the ball's way before the ball does.
                k0 = m
                while k0 > 0 and not touches[k0] and owner[k0] < 0:
                    k0 -= 1
                reach = False
                for a in range(k0 + 1, m):
                    # He runs from his feet: not while lying, diving, struck
                    # or getting up.
                    if not loose[a] or lying(a, kp) or pst[a][kp] in (15, 16, 20):
                        continue
                    if reaches_in_time(ppos[a][kp], lambda b: (ball[b][0], ball[b][2]), a, m):
                        reach = True
                        break
                if reach:
                    f["slow_reachable"] += 1
                    f["notes"].append(f"slow goal {frame[i]} at {v:.0f} keeper reachable")
    # A ball off a player who did not move leaving faster than it came: a
    # deflection touch (kind 5, a body struck) by a player who stands where
    # he stood, his touching limb not swinging (a new row's first pose is a
    # jump, not a swing), and the ball's speed before and after.
    for i in range(2, n - 2):
        for s, k in touches[i]:
            if k != DEFLECT or not all(state[j] == NORMAL for j in range(i - 2, i + 3)):
                continue
            if any(owner[j] >= 0 for j in range(i - 2, i + 3)) or \
                    any(k2 != DEFLECT for j in range(i - 1, i + 2) for _, k2 in touches[j]) or \
                    any(touches[j] for j in (i + 1, i + 2)):
                continue
            # A kicker, a contact move, a tackle or a keeper's move plays the
            # ball with his swing: no still body.
            if math.dist(ppos[i][s], ppos[i - 1][s]) >= 0.5 or pst[i][s] in PLAYING:
                continue
            swing = any(s2 == s and row == rowb and speed > 100.0 and depth > -3.0
                        for s2, depth, speed, row, rowb in touch.get(frame[i], []))
            if swing:
                continue
            sin = math.dist(ball[i - 1], ball[i - 2]) / FRAME_S
            sout = math.dist(ball[i + 2], ball[i + 1]) / FRAME_S
            if sout > sin + 40.0:
                f["faster_off_still"] += 1
                f["notes"].append(f"faster off still {frame[i]} slot {s} {sin:.0f}->{sout:.0f}")
    # A body's reaction to the ball: a deflection touch that sends it off
    # faster than it came and than the touching limb's own motion, in open
    # play with nobody holding it around the touch.
    for i in range(2, n - 2):
        for s, k in touches[i]:
            if k != DEFLECT or not all(state[j] == NORMAL for j in range(i - 2, i + 3)):
                continue
            if any(owner[j] >= 0 for j in range(i - 2, i + 3)) or any(touches[j] for j in (i + 1, i + 2)):
                continue
            # A kick, a contact move, a tackle or a save plays the ball: no reaction.
            if pst[i][s] in PLAYING or pst[i - 1][s] in PLAYING:
                continue
            limb = max([speed for s2, _d, speed, *_ in touch.get(frame[i], []) if s2 == s], default=0.0)
            sin = math.dist(ball[i - 1], ball[i - 2]) / FRAME_S
            sout = math.dist(ball[i + 2], ball[i + 1]) / FRAME_S
            if sout > max(sin, limb) + 40.0:
                f["reaction_faster"] += 1
                again = any(s2 == s for j in range(max(0, i - 25), i - 1) for s2, _ in touches[j])
                if again:
                    f["again_faster"] += 1
                f["notes"].append(f"{'again ' if again else ''}faster off body {frame[i]} slot {s} "
                                  f"{sin:.0f}->{sout:.0f} limb {limb:.0f}")
    # A held ball with a lying body's limb in it where the frame leaves it.
    inside = False
    for i in range(n):
        now = owner[i] >= 0 and any(s != owner[i] and lying(i, s) and depth > 0.5
                                    for s, depth in end.get(frame[i], []))
        if now and not inside:
            f["held_in_lying"] += 1
            f["notes"].append(f"held in lying {frame[i]} owner {owner[i]}")
        inside = now
    # A held ball with any other body's limb in it, frame after frame.
    run = 0
    for i in range(n):
        deep = [(s, depth) for s, depth in end.get(frame[i], []) if owner[i] >= 0 and s != owner[i] and depth > 0.5]
        run = run + 1 if deep else 0
        if run == 3:
            f["held_in_limb"] += 1
            s, depth = max(deep, key=lambda e: e[1])
            f["notes"].append(f"held in limb {frame[i]} owner {owner[i]} slot {s} {depth:.1f} deep "
                              f"state {pst[i][s]} row {prow[i][s]}")
    # Pinball: the centre inside one body, then inside another within three frames.
    for i in range(n - 3):
        if not loose[i]:
            continue
        deep = [s for s, d, *_ in touch.get(frame[i], []) if d > RADIUS]
        if not deep:
            continue
        hit = False
        for j in range(i + 1, i + 4):
            if not loose[j] or touches[j]:
                break
            if any(s not in deep and d > RADIUS for s, d, *_ in touch.get(frame[j], [])):
                hit = True
                break
        if hit:
            f["pinball"] += 1
            f["notes"].append(f"pinball {frame[i]}")
    for line in own:
        f["notes"].append("own goal: " + line.strip())
    return f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("matchrun")
    ap.add_argument("seeds")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--draws-off", action="store_true")
    ap.add_argument("--shootout", action="store_true")
    ap.add_argument("--teams-random", action="store_true")
    ap.add_argument("--list", action="store_true", help="print each match's notes")
    a = ap.parse_args()
    if "-" in a.seeds:
        first, last = (int(x) for x in a.seeds.split("-"))
        seeds = list(range(first, last + 1))
    else:
        seeds = [int(x) for x in a.seeds.split(",")]
    work = tempfile.mkdtemp(prefix="limb_check")
    jobs = []
    for seed in seeds:
        extra = []
        if a.draws_off:
            extra.append("--draws-off")
        if a.shootout:
            extra.append("--shootout")
        if a.teams_random:
            pair = random.Random(seed).sample(range(32), 2)
            extra += ["--teams", str(pair[0]), str(pair[1])]
        jobs.append((seed, extra))
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda j: play(a.matchrun, j[0], j[1], work), jobs))
    os.rmdir(work)
    keys = ["below_ground", "below_ground_open", "lying_takes", "lying_keeps", "goals", "limb_goals",
            "faster_off_still", "pinball", "slow_goals", "slow_reachable", "own_goals", "reaction_faster",
            "again_faster", "held_in_lying", "held_in_limb"]
    ok = [r for r in results if not r.get("failed")]
    for r in ok:
        if a.list and r["notes"]:
            print(f"seed {r['seed']}: " + "; ".join(r["notes"]))
    print("failed", [r["seed"] for r in results if r.get("failed")])
    for k in keys:
        print(f"{k:20} {sum(r[k] for r in ok)}")


if __name__ == "__main__":
    main()
