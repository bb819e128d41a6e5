"""The keeper's reach that both football checks judge slow goals by."""
import math

FRAME_S = 0.02
# He covers the ground at this speed once this long has passed, and gathers
# a ball this near.
RUN_SPEED, START_S, GATHER = 300.0, 0.3, 30.0


def reaches_in_time(keeper, ball_xz, a, m):
    """Whether a keeper standing at `keeper` in frame a gets within GATHER of
    the ball in some frame after a up to m before the ball is there;
    ball_xz(b) is the ball's ground point in frame b."""
    for b in range(a + 1, m + 1):
        d = math.dist(keeper, ball_xz(b))
        if max(0.0, d - GATHER) / RUN_SPEED + START_S <= (b - a) * FRAME_S:
            return True
    return False
