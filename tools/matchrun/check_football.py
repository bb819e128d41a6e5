#!/usr/bin/env python3
"""Football figures of computer matches, read from matchrun's CSV rows alone.

A check of its own: it reads only what matchrun writes (the per-frame rows and
the statistics on standard error) and judges the ball and the state words
itself, so a fault in the game's own bookkeeping cannot hide from it.

usage: check_football.py MATCHRUN SEEDS [--jobs N] [--draws-off] [--shootout]
                         [--teams-random] [--json FILE]
  SEEDS is A-B. Each seed is played whole; one row of figures per match, then
  the totals and the bands they are held to.
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from keeper_reach import reaches_in_time

NORMAL, KICK_OFF, KICK_OFF_GOAL, GOAL_KICK, CORNER, THROW_IN = 1, 4, 5, 9, 10, 11
REFEREE_FOUL, FREE_KICK, PENALTY, END = 12, 13, 18, 24
RESTARTS = {KICK_OFF, KICK_OFF_GOAL, GOAL_KICK, CORNER, THROW_IN, FREE_KICK, PENALTY}
SHOOTOUT = 4
HELD = 6
FRAME_S = 0.02


def play(matchrun, seed, extra, workdir):
    csv = os.path.join(workdir, f"m{seed}.csv")
    args = [matchrun, "--seed", str(seed), "--csv", csv] + extra
    run = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        # A match that stops (a fatal report, the frame cap) is a figure of
        # its own: it is counted and named, and the rest are measured.
        print(f"seed {seed}: matchrun failed: {run.stderr.strip()[-200:]}", file=sys.stderr)
        if os.path.exists(csv):
            os.remove(csv)
        return {"seed": seed, "failed": True}
    stats = {"own_goals": 0}
    credits = []
    for line in run.stderr.splitlines():
        if line.startswith("goal team ") and " kind 1 " in line:
            stats["own_goals"] += 1
        if line.startswith("goal team "):
            # "goal team T: footballer F kind K period P at MS ms"
            w = line.replace(":", "").split()
            credits.append((int(w[2]), int(w[w.index("kind") + 1]), int(w[w.index("period") + 1]),
                            int(w[w.index("at") + 1])))
        for name in ("shots on goal", "saves", "passes completed", "passes", "fouls"):
            if line.startswith(name + " ") and name not in stats:
                parts = line[len(name):].split()
                stats[name] = int(parts[0]) + int(parts[1])
    with open(csv) as f:
        header = f.readline().rstrip("\n").split(",")
        col = {n: i for i, n in enumerate(header)}
        rows = [line.rstrip("\n").split(",") for line in f]
    os.remove(csv)
    return figures(seed, col, rows, stats, credits)


def figures(seed, col, rows, stats, credits=()):
    c_state, c_period, c_owner = col["state"], col["period"], col["ball_owner"]
    c_bstate = col["ball_state"]
    c_bx, c_by, c_bz = col["ball_x"], col["ball_y"], col["ball_z"]
    c_s0, c_s1 = col["score0"], col["score1"]
    f = {"seed": seed, "frames": len(rows), "ended": False}
    goals_by_period = {}
    longest_restart = run_restart = 0
    longest_still = run_still = 0
    stills_over_5s = 0
    wasting_after_still = 0
    jumps = 0
    worst_jump = 0.0
    attempts = scored = 0
    in_attempt = False
    prev = None
    take = None
    for r in rows:
        st, period, owner = int(r[c_state]), int(r[c_period]), int(r[c_owner])
        ball = (float(r[c_bx]), float(r[c_by]), float(r[c_bz]))
        goals = int(r[c_s0]) + int(r[c_s1])
        if prev is not None:
            pst, pperiod, powner, pball, pgoals = prev
            if goals > pgoals:
                goals_by_period[period] = goals_by_period.get(period, 0) + goals - pgoals
                if in_attempt:
                    scored += 1
                    in_attempt = False
            # Restarts: frames in one restart state.
            run_restart = run_restart + 1 if st in RESTARTS and st == pst else (1 if st in RESTARTS else 0)
            longest_restart = max(longest_restart, run_restart)
            # A loose ball lying still in open play.
            still = (st == NORMAL and pst == NORMAL and owner < 0 and powner < 0 and int(r[c_bstate]) != HELD
                     and max(abs(a - b) for a, b in zip(ball, pball)) < 0.01)
            # The referee's whistle after the ball lay still for 5 s: the
            # time-wasting rule, which only a dead ball sets off.
            if st == REFEREE_FOUL and pst == NORMAL and run_still * FRAME_S >= 5.0:
                wasting_after_still += 1
            if still:
                run_still += 1
            else:
                if run_still * FRAME_S > 5.0:
                    stills_over_5s += 1
                run_still = 0
            longest_still = max(longest_still, run_still)
            # A take or catch: the ball becomes somebody's in open play. The
            # most it moves in a frame while he holds it, in that frame and
            # the two after it.
            step = math.dist(ball, pball)
            if st == NORMAL and pst == NORMAL and owner >= 0 and owner != powner:
                take = [owner, 3, 0.0]
            if take is not None:
                if owner != take[0] or st != NORMAL:
                    take[1] = 0
                else:
                    take[2] = max(take[2], step)
                    take[1] -= 1
            if take is not None and take[1] == 0:
                d = take[2]
                take = None
                worst_jump = max(worst_jump, d)
                if d > 30.0:
                    jumps += 1
            # Shoot-out attempts: each penalty of the shoot-out.
            if period == SHOOTOUT and st == PENALTY and pst != PENALTY:
                attempts += 1
                in_attempt = True
            if in_attempt and st != PENALTY and st != NORMAL and goals == pgoals and st != 6:
                in_attempt = False
        prev = (st, period, owner, ball, goals)
    if prev is not None:
        f["ended"] = prev[0] == END
    f["goals"] = sum(goals_by_period.values())
    f["goals_first"] = goals_by_period.get(0, 0)
    f["goals_second"] = goals_by_period.get(1, 0)
    f["longest_restart_s"] = longest_restart * FRAME_S
    f["longest_still_s"] = longest_still * FRAME_S
    f["stills_over_5s"] = stills_over_5s
    f["wasting_after_still"] = wasting_after_still
    f["take_jumps"] = jumps
    f["worst_take_jump"] = worst_jump
    f["shootout_attempts"] = attempts
    f["shootout_scored"] = scored
    f.update({k.replace(" ", "_"): v for k, v in stats.items()})
    f.update(still_stretches(col, rows))
    f.update(slow_goals(col, rows))
    f.update(shootout_runs(col, rows))
    f.update(keeper_figures(col, rows))
    f.update(restart_first_touches(col, rows))
    f.update(own_goal_kinds(col, rows, credits))
    f.update(keeper_idle_by_slow_ball(col, rows))
    f.update(slow_goals_keeper_had_time(col, rows))
    for k in ("own_goal_notes", "idle_notes", "slow_notes"):
        f["notes"] += f.pop(k)
    return f


OUTFIELD = (0, 1, 2, 4, 5, 6)
KEEPER_OF_TEAM = (3, 7)


def pos(r, col, s):
    return float(r[col[f"p{s}_x"]]), float(r[col[f"p{s}_z"]])


def still_stretches(col, rows):
    """Loose balls that lie still in open play (whatever the ball's state
    word says), the stretches over 3 s, and who ran to them: an outfielder
    whose distance to the ball fell by 100 or more while it lay there."""
    c_state, c_owner = col["state"], col["ball_owner"]
    c_bx, c_by, c_bz = col["ball_x"], col["ball_y"], col["ball_z"]
    out = {"stills": 0, "stills_over_3s": 0, "stills_both_sides_ran": 0, "stills_4plus_ran": 0,
           "stills_3plus_came": 0}
    start = None
    for i in range(1, len(rows) + 1):
        r = rows[i] if i < len(rows) else None
        still = False
        if r is not None:
            p = rows[i - 1]
            still = (int(r[c_state]) == NORMAL and int(p[c_state]) == NORMAL and int(r[c_owner]) < 0
                     and int(p[c_owner]) < 0 and int(r[col["ball_state"]]) != HELD
                     and max(abs(float(r[k]) - float(p[k])) for k in (c_bx, c_by, c_bz)) < 0.01)
        if still and start is None:
            start = i - 1
        elif not still and start is not None:
            end = i - 1
            if (end - start) * FRAME_S >= 0.5:
                out["stills"] += 1
                if (end - start) * FRAME_S > 3.0:
                    out["stills_over_3s"] += 1
                ball = (float(rows[start][c_bx]), float(rows[start][c_bz]))
                ran = []
                came = 0
                for s in OUTFIELD:
                    d0 = math.dist(pos(rows[start], col, s), ball)
                    dmin = min(math.dist(pos(rows[k], col, s), ball) for k in range(start, end + 1))
                    if d0 - dmin >= 100.0:
                        ran.append(s)
                    # Went for it: ran and came up to it.
                    if d0 - dmin >= 50.0 and dmin < 60.0:
                        came += 1
                if came >= 3:
                    out["stills_3plus_came"] += 1
                if any(s < 3 for s in ran) and any(s > 3 for s in ran):
                    out["stills_both_sides_ran"] += 1
                if len(ran) >= 4:
                    out["stills_4plus_ran"] += 1
            start = None
    return out


def slow_goals(col, rows):
    """Goals whose ball crossed slower than 300 u/s, and the conceding
    keeper's distance from it then."""
    c_bx, c_by, c_bz = col["ball_x"], col["ball_y"], col["ball_z"]
    out = {"slow_goals": 0, "slow_goal_keeper_near": 0}
    # The frame the ball crossed: the last frame before the score changed
    # while the ball was within the goal's width beyond the line.
    for i in range(2, len(rows)):
        for t in (0, 1):
            c = col[f"score{t}"]
            if int(rows[i][c]) <= int(rows[i - 1][c]) or int(rows[i][col["period"]]) == SHOOTOUT:
                continue
            k = i - 1
            while k > 1 and abs(float(rows[k - 1][c_bx])) > 625.0:
                k -= 1
            a, b = rows[k - 1], rows[k]
            v = math.dist([float(b[j]) for j in (c_bx, c_by, c_bz)],
                          [float(a[j]) for j in (c_bx, c_by, c_bz)]) / FRAME_S
            if v < 300.0:
                out["slow_goals"] += 1
                kp = pos(b, col, KEEPER_OF_TEAM[1 - t])
                if math.dist(kp, (float(b[c_bx]), float(b[c_bz]))) < 70.0:
                    out["slow_goal_keeper_near"] += 1
    return out


def shootout_runs(col, rows):
    """Shoot-out attempts in which the taker turned back: his way while he
    holds the ball, taken 10 frames at a time, reverses three times or more."""
    c_state, c_period, c_owner = col["state"], col["period"], col["ball_owner"]
    out = {"shootout_to_and_fro": 0}
    i = 0
    while i < len(rows):
        r = rows[i]
        if int(r[c_period]) == SHOOTOUT and int(r[c_state]) == PENALTY and int(r[c_owner]) >= 0:
            s = int(r[c_owner])
            way = []
            while i < len(rows) and int(rows[i][c_state]) == PENALTY and int(rows[i][c_owner]) == s:
                way.append(pos(rows[i], col, s))
                i += 1
            turns = 0
            steps = [(way[k + 10][0] - way[k][0], way[k + 10][1] - way[k][1]) for k in range(0, len(way) - 10, 10)]
            for a, b in zip(steps, steps[1:]):
                if a[0] * b[0] + a[1] * b[1] < 0.0:
                    turns += 1
            if turns >= 3:
                out["shootout_to_and_fro"] += 1
        i += 1
    return out


# Touch kinds and the kick inputs of a pass, as the touches column writes them
# ("slot:kind:class", the input in the class word's high half).
SHOT_TOUCH, DIVE_TOUCH, DEFLECT_TOUCH = 1, 4, 5
PASS_INPUTS = {1, 2, 3, 4, 7, 8}
# A player's states of lying, diving or playing a save, and the rows of the
# falls: not on his feet.
FALLEN, KEEPER_MOVE = 14, 20
LYING_ROWS = {76, 77, 81, 85, 86, 89}


def touch_list(r, col):
    out = []
    for e in r[col["touches"]].split():
        s, k, c = e.split(":")
        out.append((int(s), int(k), int(c, 16)))
    return out


def side(s):
    return 0 if s < 4 else 1


def goal_frames(col, rows):
    """(index, scoring team) of each goal outside a shoot-out."""
    out = []
    for i in range(1, len(rows)):
        if int(rows[i][col["period"]]) == SHOOTOUT:
            continue
        for t in (0, 1):
            c = col[f"score{t}"]
            if int(rows[i][c]) > int(rows[i - 1][c]):
                out.append((i, t))
    return out


def ball_at(r, col):
    return float(r[col["ball_x"]]), float(r[col["ball_y"]]), float(r[col["ball_z"]])


def keeper_figures(col, rows):
    """The conceding keeper at slow goals, own goals from a pass, keepers
    standing in one state beside a loose ball, and what became of the balls
    keepers parried."""
    out = {"slow5_keeper_standing": 0, "own_goals_from_pass": 0, "keeper_stuck": 0, "parries": 0,
           "parries_in": 0, "parries_kept": 0, "notes": []}
    n = len(rows)
    c_owner, c_bstate, c_state = col["ball_owner"], col["ball_state"], col["state"]
    loose = [int(r[c_owner]) < 0 and int(r[c_bstate]) != HELD for r in rows]
    touches = [touch_list(r, col) for r in rows]
    on_feet = lambda i, s: int(rows[i][col[f"p{s}_state"]]) not in (FALLEN, KEEPER_MOVE) and \
        int(rows[i][col[f"p{s}_row"]]) not in LYING_ROWS
    for i, t in goal_frames(col, rows):
        # The frame the ball crossed, then its speed over the five frames
        # before it.
        k = i - 1
        while k > 6 and abs(float(rows[k - 1][col["ball_x"]])) > 625.0:
            k -= 1
        v = math.dist(ball_at(rows[k], col), ball_at(rows[k - 5], col)) / (5 * FRAME_S)
        kp = KEEPER_OF_TEAM[1 - t]
        if v < 300.0 and k > 50:
            near = all(on_feet(j, kp) and math.dist(pos(rows[j], col, kp), (ball_at(rows[j], col)[0],
                                                                                ball_at(rows[j], col)[2])) < 150.0
                       for j in range(k - 50, k + 1))
            if near:
                out["slow5_keeper_standing"] += 1
                out["notes"].append(f"slow goal {rows[i][0]} at {v:.0f}, keeper {kp} standing near")
        # The last kick before the goal: a pass by the conceding side.
        j = i
        while j > 0 and not any(kind == SHOT_TOUCH for _, kind, _ in touches[j]):
            j -= 1
        # Nobody of the scoring side touched or held it since, nor kicked it
        # in that frame (a pass met by an opponent's shot as it left the
        # foot flies on the shot's way: the shooter's goal).
        theirs = any(side(s2) == t for k2 in range(j + 1, i) for s2, _, _ in touches[k2]) or \
            any(int(rows[k2][c_owner]) >= 0 and side(int(rows[k2][c_owner])) == t for k2 in range(j + 1, i)) or \
            any(side(s2) == t and kind == SHOT_TOUCH for s2, kind, _ in touches[j])
        for s, kind, cw in touches[j]:
            if kind == SHOT_TOUCH and side(s) != t and (cw >> 16) in PASS_INPUTS and not theirs:
                out["own_goals_from_pass"] += 1
                out["notes"].append(f"own goal {rows[i][0]} from a pass by {s} at {rows[j][0]}")
    # A keeper in one state for more than a second with the loose ball in
    # open play within 150 of him.
    for kp in KEEPER_OF_TEAM:
        c_st = col[f"p{kp}_state"]
        run = 0
        for i in range(1, n):
            r = rows[i]
            b = ball_at(r, col)
            near = (int(r[c_state]) == NORMAL and loose[i] and
                    math.dist(pos(r, col, kp), (b[0], b[2])) < 150.0)
            same = int(r[c_st]) == int(rows[i - 1][c_st])
            run = run + 1 if near and same else 0
            if run == 51:
                out["keeper_stuck"] += 1
                out["notes"].append(f"keeper {kp} stuck in state {r[c_st]} at {r[0]}")
    # Parries: a keeper's dive or the ball off his body that leaves it loose;
    # then whichever comes first of a goal against him, his side's touch or
    # hold (kept), the other side's, or the ball going dead.
    for i in range(1, n - 1):
        for s, kind, _ in touches[i]:
            if s not in KEEPER_OF_TEAM or kind not in (DIVE_TOUCH, DEFLECT_TOUCH) or not loose[i + 1]:
                continue
            if int(rows[i][c_state]) != NORMAL or int(rows[i][col["period"]]) == SHOOTOUT:
                continue
            out["parries"] += 1
            goals = int(rows[i][col["score0"]]) + int(rows[i][col["score1"]])
            for j in range(i + 1, min(n, i + 500)):
                r = rows[j]
                if int(r[col["score0"]]) + int(r[col["score1"]]) > goals:
                    out["parries_in"] += 1
                    break
                who = [s2 for s2, _, _ in touches[j] if s2 != s] + ([int(r[c_owner])] if int(r[c_owner]) >= 0 else [])
                if who or any(s2 == s and k2 != DEFLECT_TOUCH for s2, k2, _ in touches[j]):
                    if not who or side(who[0]) == side(s):
                        out["parries_kept"] += 1
                    break
                if int(r[c_state]) != NORMAL:
                    break
            break
    return out


def restart_first_touches(col, rows):
    """The first touch after a computer's throw-in or corner by anyone but
    its taker: his side's or the other's. A taker who plays the ball again
    before anyone else (he threw it into space and ran on to it) makes it
    his side's."""
    out = {"throw_ins": 0, "throw_in_mate": 0, "throw_in_other": 0, "corners": 0, "corner_mate": 0,
           "corner_other": 0, "throw_in_keeper": 0, "corner_keeper": 0}
    c_state, c_owner = col["state"], col["ball_owner"]
    n = len(rows)
    i = 1
    while i < n:
        st = int(rows[i][c_state])
        if st in (THROW_IN, CORNER) and int(rows[i - 1][c_state]) != st:
            # The taker: whoever holds the ball last in the restart.
            taker = -1
            j = i
            while j < n and int(rows[j][c_state]) == st:
                if int(rows[j][c_owner]) >= 0:
                    taker = int(rows[j][c_owner])
                j += 1
            if taker < 0 or j >= n or int(rows[j][c_state]) != NORMAL or \
                    int(rows[i][col[f"p{taker}_channel"]]) >= 0:
                i = j
                continue
            name = "throw_in" if st == THROW_IN else "corner"
            first = -1
            loose = False
            while j < n and int(rows[j][c_state]) == NORMAL and first < 0:
                cands = [s for s, kind, _ in touch_list(rows[j], col) if s != taker or kind != SHOT_TOUCH]
                o = int(rows[j][c_owner])
                if o >= 0 and (o != taker or loose):
                    cands.append(o)
                loose = loose or o < 0
                if cands:
                    first = cands[0]
                j += 1
            if first >= 0:
                out[name + "s"] += 1
                out[name + ("_mate" if side(first) == side(taker) else "_other")] += 1
                if first in KEEPER_OF_TEAM and side(first) != side(taker):
                    out[name + "_keeper"] += 1
            i = j
            continue
        i += 1
    return out


def own_goal_kinds(col, rows, credits):
    """Goals the statistics credit as own goals (kind 1), matched to the
    CSV's score changes by team, period and clock, and what came before:
    a shot of the scoring side and a touch of the conceding side in one
    frame, with nobody's touch after it, is a blocked shot, not an own goal.
    Also every goal (credited either way) after the conceding keeper's own
    kick with no touch of the scoring side since."""
    out = {"own_goals_shot_blocked": 0, "goals_after_own_keeper_kick": 0, "own_goal_notes": []}
    c_clock, c_period = col["clock_ms"], col["period"]
    touches = None
    for i, t in goal_frames(col, rows):
        if touches is None:
            touches = {}
        period, ms = int(rows[i][c_period]), int(rows[i][c_clock])
        cands = [c for c in credits if c[0] == t and c[2] == period]
        credit = min(cands, key=lambda c: abs(c[3] - ms)) if cands else None
        own = credit is not None and credit[1] == 1 and abs(credit[3] - ms) < 3000
        # The last frame with a kick (a shot touch) before the goal.
        j = i
        while j > 0 and not any(kind == SHOT_TOUCH for _, kind, _ in touch_list(rows[j], col)):
            j -= 1
        tj = touch_list(rows[j], col)
        after = any(touch_list(rows[k], col) for k in range(j + 1, i))
        shooter = [s for s, kind, cw in tj if kind == SHOT_TOUCH and side(s) == t and (cw >> 16) not in PASS_INPUTS]
        blocker = [s for s, kind, _ in tj if side(s) != t]
        if own and shooter and blocker and not after:
            out["own_goals_shot_blocked"] += 1
            out["own_goal_notes"].append(f"own goal {rows[i][0]}: shot by {shooter[0]} blocked by {blocker[0]} "
                                         f"at {rows[j][0]}")
        kp = KEEPER_OF_TEAM[1 - t]
        theirs = any(side(s2) == t for k2 in range(j, i) for s2, _, _ in touch_list(rows[k2], col)) or \
            any(int(rows[k2][col["ball_owner"]]) >= 0 and side(int(rows[k2][col["ball_owner"]])) == t
                for k2 in range(j + 1, i))
        if any(s == kp and kind == SHOT_TOUCH for s, kind, _ in tj) and not theirs:
            out["goals_after_own_keeper_kick"] += 1
            out["own_goal_notes"].append(f"goal {rows[i][0]} after keeper {kp}'s own kick at {rows[j][0]}")
        if own:
            out["own_goal_notes"].append(f"own goal {rows[i][0]} (last kick {tj} at {rows[j][0]})")
    return out


# A keeper's area: the ring of this radius about the middle of his goal line,
# which outfield players keep out of.
AREA_RADIUS = 181.5


def keeper_idle_by_slow_ball(col, rows):
    """A keeper who does not close on a loose ball lying still or rolling
    slower than 300 in his area, no opponent nearer to it than he is, for
    more than a second (each stretch counted once)."""
    out = {"keeper_idle_by_slow_ball": 0, "idle_notes": []}
    c_state = col["state"]
    for kp in KEEPER_OF_TEAM:
        opp = [s for s in range(8) if side(s) != side(kp)]
        run = 0
        for i in range(1, len(rows)):
            r, p = rows[i], rows[i - 1]
            b, pb = ball_at(r, col), ball_at(p, col)
            k = pos(r, col, kp)
            loose = int(r[col["ball_owner"]]) < 0 and int(r[col["ball_state"]]) != HELD
            speed = math.dist((b[0], b[2]), (pb[0], pb[2])) / FRAME_S
            d = math.dist(k, (b[0], b[2]))
            dp = math.dist(pos(p, col, kp), (pb[0], pb[2]))
            inside = (b[0] * k[0] > 0.0 and abs(b[0]) <= 625.0 and
                      math.dist((abs(b[0]), b[2]), (625.0, 0.0)) < AREA_RADIUS)
            free = all(math.dist(pos(r, col, s), (b[0], b[2])) > d for s in opp)
            cond = (int(r[c_state]) == NORMAL and int(p[c_state]) == NORMAL and loose and speed < 300.0 and
                    b[1] < 20.0 and inside and free and d > 30.0 and d > dp - 1.0)
            run = run + 1 if cond else 0
            if run == 51:
                out["keeper_idle_by_slow_ball"] += 1
                out["idle_notes"].append(f"keeper {kp} idle by a slow ball at {r[0]} ({d:.0f} away, "
                                         f"state {r[col[f'p{kp}_state']]})")
    return out


def slow_goals_keeper_had_time(col, rows):
    """Goals crossing slower than 300 u/s whose keeper, from a frame a second
    or more before the crossing and after the last touch, could have run (at
    300 after 0.3 s, whatever he was doing) to within 30 of the ball's way
    before the ball got there."""
    out = {"slow_goals_keeper_had_1s": 0, "slow_notes": []}
    c_owner = col["ball_owner"]
    for i, t in goal_frames(col, rows):
        m = i - 1
        while m > 1 and abs(float(rows[m - 1][col["ball_x"]])) > 625.0:
            m -= 1
        v = math.dist(ball_at(rows[m], col), ball_at(rows[m - 1], col)) / FRAME_S
        if v >= 300.0:
            continue
        kp = KEEPER_OF_TEAM[1 - t]
        k0 = m
        while k0 > 0 and not touch_list(rows[k0], col) and int(rows[k0][c_owner]) < 0:
            k0 -= 1
        reach = False
        ball_xz = lambda b: (float(rows[b][col["ball_x"]]), float(rows[b][col["ball_z"]]))
        for a in range(k0 + 1, m - 49):
            if reaches_in_time(pos(rows[a], col, kp), ball_xz, a, m):
                reach = True
                break
        if reach:
            out["slow_goals_keeper_had_1s"] += 1
            out["slow_notes"].append(f"slow goal {rows[i][0]} at {v:.0f}, keeper {kp} had a second")
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("matchrun")
    ap.add_argument("seeds")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--draws-off", action="store_true")
    ap.add_argument("--shootout", action="store_true", help="play each match as a penalty shoot-out")
    ap.add_argument("--teams-random", action="store_true", help="a random pair of teams per seed")
    ap.add_argument("--json")
    ap.add_argument("--list", action="store_true", help="print each match's notes")
    a = ap.parse_args()
    first, last = (int(x) for x in a.seeds.split("-"))
    work = tempfile.mkdtemp(prefix="football_check")
    jobs = []
    for seed in range(first, last + 1):
        extra = []
        if a.draws_off:
            extra.append("--draws-off")
        if a.shootout:
            extra.append("--shootout")
        if a.teams_random:
            rnd = random.Random(seed)
            pair = rnd.sample(range(32), 2)
            extra += ["--teams", str(pair[0]), str(pair[1])]
        jobs.append((seed, extra))
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda j: play(a.matchrun, j[0], j[1], work), jobs))
    failed = [r["seed"] for r in results if r.get("failed")]
    results = [r for r in results if not r.get("failed")]
    os.rmdir(work)
    cols = ["seed", "goals", "goals_second", "shots_on_goal", "saves", "passes", "passes_completed",
            "longest_restart_s", "longest_still_s", "wasting_after_still", "take_jumps", "worst_take_jump",
            "shootout_attempts", "shootout_scored", "ended"]
    print(" ".join(f"{c[:10]:>10}" for c in cols))
    for r in results:
        print(" ".join(f"{(round(r.get(c, 0), 1) if isinstance(r.get(c, 0), float) else r.get(c, 0))!s:>10}"
                       for c in cols))
    for r in results:
        if a.list and r.get("notes"):
            print(f"seed {r['seed']}: " + "; ".join(r["notes"]))
    n = len(results)
    tot = lambda k: sum(r.get(k, 0) for r in results)
    goals = tot("goals")
    first_second = tot("goals_first") + tot("goals_second")
    summary = {
        "matches": n,
        "goals_per_match": goals / n,
        "max_goals": max(r["goals"] for r in results),
        "second_half_share": tot("goals_second") / first_second if first_second else 0.0,
        "saves_per_shot_on_goal": tot("saves") / tot("shots_on_goal") if tot("shots_on_goal") else 0.0,
        "passes_completed": tot("passes_completed") / tot("passes") if tot("passes") else 0.0,
        "longest_restart_s": max(r["longest_restart_s"] for r in results),
        "longest_still_s": max(r["longest_still_s"] for r in results),
        "matches_with_still_over_5s": sum(1 for r in results if r["longest_still_s"] > 5.0),
        "wasting_after_still": tot("wasting_after_still"),
        "take_jumps_over_30": tot("take_jumps"),
        "worst_take_jump": max(r["worst_take_jump"] for r in results),
        "shootout_attempts": tot("shootout_attempts"),
        "shootout_scored_share": tot("shootout_scored") / tot("shootout_attempts") if tot("shootout_attempts") else None,
        "own_goals": tot("own_goals"),
        "slow_goals": tot("slow_goals"),
        "slow_goals_keeper_near": tot("slow_goal_keeper_near"),
        "stills_over_half_s": tot("stills"),
        "stills_over_3s": tot("stills_over_3s"),
        "stills_both_sides_ran": tot("stills_both_sides_ran"),
        "stills_4plus_outfielders_ran": tot("stills_4plus_ran"),
        "stills_3plus_outfielders_came": tot("stills_3plus_came"),
        "shootout_to_and_fro": tot("shootout_to_and_fro"),
        "slow5_goals_keeper_standing": tot("slow5_keeper_standing"),
        "own_goals_from_pass": tot("own_goals_from_pass"),
        "keeper_stuck_1s_ball_near": tot("keeper_stuck"),
        "parries": tot("parries"),
        "parries_in": tot("parries_in"),
        "parries_gathered_cleared": tot("parries_kept"),
        "throw_in_first_touch_mate": (tot("throw_in_mate") / tot("throw_ins")) if tot("throw_ins") else None,
        "throw_ins": tot("throw_ins"),
        "throw_ins_to_their_keeper": tot("throw_in_keeper"),
        "own_goals_shot_blocked": tot("own_goals_shot_blocked"),
        "goals_after_own_keeper_kick": tot("goals_after_own_keeper_kick"),
        "keeper_idle_by_slow_ball_1s": tot("keeper_idle_by_slow_ball"),
        "slow_goals_keeper_had_1s": tot("slow_goals_keeper_had_1s"),
        "corner_first_touch_mate": (tot("corner_mate") / tot("corners")) if tot("corners") else None,
        "ended": sum(1 for r in results if r["ended"]),
        "failed": failed,
    }
    for k, v in summary.items():
        print(f"{k:28} {round(v, 3) if isinstance(v, float) else v}")
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"rows": results, "summary": summary}, f, indent=1)


if __name__ == "__main__":
    main()
