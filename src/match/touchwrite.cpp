// The players' touches written into the frame's touch record
// (match/touchwrite.h).
#include "match/touchwrite.h"

#include "BallMote/BControl.h"
#include "engine/fatal.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/movesearch.h"
#include "match/movetable.h"
#include "match/playerparts.h"
#include "match/tackle.h"
#include "matchstate/touches.h"

// Turns what a player's body is doing into one touch event for the frame. Kicks by a ball owner,
// contact moves, tackles and keeper moves each have an entry point that reads the shared match
// records, picks the two halves of a class word and hands them to MatchWriteTouch. MatchWriteTouch
// drops the event if the slot's entry is already taken, so the order of calls within a frame
// decides which touch is kept. The hold-event log is separate and fills even when no touch is
// written.
HoldEventLog HoldEvents;

void MatchWriteTouch(int32_t s, uint32_t kind, uint32_t high, uint32_t low, int32_t other, uint32_t withBall,
                     uint32_t gained) {
    CheckSlot(s);
    if (!TouchEventFree(s)) return;
    TouchEvent& e = FrameTouches.TouchEvents[s];
    e.kind = kind;
    // The low half is masked so it cannot spill into the high one: high 3 and low 2 give
    // 0x00030002.
    e.classWord = (high << 16) | (low & 0xFFFF);
    e.otherPlayer = other;
    e.withBall = withBall;
    e.gained = gained;
}

namespace {

bool JustStruck(int32_t s) { return BallControl.BallContactSlot == s && BallControl.BallContactPart != 0; }

// Outside the tackle and challenge states the result is a plain collision, and the tackle record
// is not consulted. Otherwise the state picks the kind first and the approach may then replace the
// type, so a body check with approach 0 ends as from the back, not light.
void ContactClassify(int32_t s, uint32_t* kind, uint32_t* type) {
    *kind = CONTACT_COLLIDE;
    *type = CONTACTTYPE_NORMAL;
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    if (st != PS_TACKLE && st != PS_CHALLENGE) return;
    if (st == PS_TACKLE) {
        *kind = Tackles.TackleRecords[s].phase == 1 ? CONTACT_SLIDINGTACKLE : CONTACT_TACKLE;
    } else {
        *kind = CONTACT_BODYCHECK;
        *type = CONTACTTYPE_LIGHT;
    }
    // The side the tackler came from; a reach contact keeps the kind's type.
    if (Tackles.TackleRecords[s].approach == 1) *type = CONTACTTYPE_LIGHT;
    else if (Tackles.TackleRecords[s].approach == 0) *type = CONTACTTYPE_FROMBACK;
}

// The case labels are one above the move table's animEntry, because the caller adds 1: an entry of
// 89 arrives as 90 and is a volley.
uint32_t ShotKindOfAnim(int32_t anim) {
    switch (anim) {
    case 35:
    case 65:
    case 22:
    case 23: return SHOT_NORMAL_ONFLY;
    case 90:
    case 91: return SHOT_VOLLEY;
    case 24:
    case 25: return SHOT_VOLLEY_HEEL;
    case 95:
    case 96:
    case 97: return SHOT_HEADER;
    case 104:
    case 105:
    case 106: return SHOT_MEDIUMHEADER;
    case 98:
    case 99:
    case 100:
    case 7: return SHOT_HIGHHEADER;
    case 101:
    case 102:
    case 103: return SHOT_DIVINGHEADER;
    case 92:
    case 93:
    case 94: return SHOT_BICYCLE;
    default: return SHOT_NORMAL_ONFLY;
    }
}

uint32_t DiveKindOfMove(int32_t m) {
    // Moves 49 and 50 belong with the easy catches although they lie between the medium and long
    // dive ranges.
    if ((m >= 40 && m <= 42) || m == 49 || m == 50) return GOALKEEPER_EASYCATCH;
    if (m >= 43 && m <= 44) return GOALKEEPER_LOW_DIVE;
    if (m >= 45 && m <= 48) return GOALKEEPER_MEDIUM_DIVE;
    if (m >= 51 && m <= 52) return GOALKEEPER_HLONG_DIVE;
    if (m >= 53 && m <= 58) return GOALKEEPER_IMM_DIVE;
    return GOALKEEPER_NOTHING;
}

}  // namespace

void MatchRecordTackle(int32_t slot, int32_t victim, int32_t withBall, int32_t gained) {
    CheckSlot(slot);
    CheckSlotOrNone(victim);
    uint32_t kind, type;
    ContactClassify(slot, &kind, &type);
    MatchWriteTouch(slot, PACT_CONTACT, kind, type, victim, withBall ? 1 : 0, gained ? 1 : 0);
}

void KeeperDiveEvent(int32_t k) {
    if (!SlotIsKeeper(k)) return;
    const bool owns = BallControl.BallOwner == k;
    const bool hit = JustStruck(k) && !owns;
    // Stays as it is for a keeper in his move state who neither owns nor was hit by the ball while
    // no kick is in progress. The touch is still written and takes the slot's one event.
    uint32_t dive = GOALKEEPER_NOTHING;
    if (PlayerFrame.PlayerMatches[k].state != PS_KEEPER_MOVE) dive = GOALKEEPER_DEAMBULATION;
    else if (owns || hit || BallControl.BControlKickPhase != 0)
        dive = DiveKindOfMove(MoveSearches.MoveSearchRecords[k].move);
    MatchWriteTouch(k, PACT_DIVE, dive, hit ? GOALKEEPER_HITBYBALL : 0, -1, 0, owns ? 1 : 0);
}

void MatchClassifyMove(int32_t slot) {
    CheckSlot(slot);
    const int32_t m = MoveSearches.MoveSearchRecords[slot].move;
    if (m >= 40) {
        KeeperDiveEvent(slot);
        return;
    }
    // A negative move would index ContactMoves out of range below.
    if (m < 0) return;
    // Moves 0-20 go by the pass request, 21-38 by the shot request, and 39 is a cross. A drive is
    // tested before the launch source, so it counts as a pass even when that source is super.
    uint32_t input;
    // The first-time decisions are the slot's requests: the pass request's
    // kind, and the shot request's kind for a first-time shot or drive.
    if (m <= 20) input = ActionRequests.PassRequests[slot].kind == KICK_MATE_PASS ? SHOTINPUT_AUTOPASS : SHOTINPUT_PASS;
    else if (m <= 38)
        input = ActionRequests.ShotRequests[slot].kind == KICK_DRIVE ? SHOTINPUT_PASS
                : Ball.launch.source == LAUNCH_SOURCE_SUPER          ? SHOTINPUT_SUPER
                                                                     : SHOTINPUT_SHOT;
    else input = SHOTINPUT_CROSS;
    MatchWriteTouch(slot, PACT_SHOT, input, ShotKindOfAnim(ContactMoves[m].animEntry + 1), -1, 0, 0);
}

void MatchRecordHoldEvent(int32_t slot) {
    if (HoldEvents.HoldEventCount < HOLD_EVENT_LOG) HoldEvents.HoldEventSlots[HoldEvents.HoldEventCount] = slot;
    // The count runs on after the 64 entries are full, so a reader must limit its index to
    // HOLD_EVENT_LOG. The cap at 1 << 30 keeps the counter from overflowing.
    if (HoldEvents.HoldEventCount < 1 << 30) ++HoldEvents.HoldEventCount;
    CheckSlot(slot);
    if (BallControl.BallOwner != slot || PlayerFrame.PlayerMatches[slot].state != PS_KICK) return;
    // Armed: the kick has made its ball request, which ball control has not
    // served yet.
    const KickRecord& k = Kicks.KickRecords[slot];
    if (k.kind == KICK_NONE || !k.launched || BallControl.BControlKickPhase == 0 || BallControl.BControlKickPhase == 3)
        return;
    uint32_t input;
    switch (k.kind) {
    case KICK_SHOT: input = SHOTINPUT_SHOT; break;
    case KICK_CROSS: input = !k.lob ? SHOTINPUT_CROSS : k.oneTwo ? SHOTINPUT_OWNLOB : SHOTINPUT_LOB; break;
    case KICK_MATE_PASS: input = k.oneTwo ? SHOTINPUT_ONETWO : SHOTINPUT_AUTOPASS; break;
    default: input = SHOTINPUT_PASS; break;
    }
    const uint32_t mode = Ball.launch.source;
    // Replaces whatever the kick's kind chose above, passes and crosses included.
    if (mode == LAUNCH_SOURCE_SUPER) input = SHOTINPUT_SUPER;
    const uint32_t kind = SlotIsKeeper(slot) && mode == LAUNCH_SOURCE_HANDS ? SHOT_BYHAND : SHOT_NORMAL;
    MatchWriteTouch(slot, PACT_SHOT, input, kind, -1, 0, 0);
}
