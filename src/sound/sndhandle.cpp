/*
 * Hands out numbers for playing buffers that go stale by themselves. A fixed array of slots moves
 * between a free and a used list, and a handle packs the slot index with a sequence number that
 * changes at each allocation, so an old handle to a reused slot is refused. Stopping a buffer does
 * not by itself free its slot: SndHandleRelease does, once the buffer is neither playing nor
 * paused, and SndHandlesTick tries it on every used slot. SndHandlesInit must run first, as the
 * free list starts out empty.
 */
#include "sound/sndhandle.h"

#include "sound/sndlow.h"
#include "sound/sndstr.h"
#include "sound/sndsuppl.h"

namespace {
SndPlayHandle gSlots[SND_MAX_HANDLES];
struct List {
    SndPlayHandle* head = nullptr;
    SndPlayHandle* tail = nullptr;
} gFree, gUsed;
uint32_t gUsedCount = 0;
uint32_t gLast3D = 0;

void Unlink(List& l, SndPlayHandle* s) {
    if (s->prev) s->prev->next = s->next;
    else l.head = s->next;
    if (s->next) s->next->prev = s->prev;
    else l.tail = s->prev;
    s->next = s->prev = nullptr;
}

// Slots are taken from the head of the free list and returned to its tail, so the one free longest
// is reused first.
void SndhandleAppend(List& l, SndPlayHandle* s) {
    s->prev = l.tail;
    s->next = nullptr;
    if (l.tail) l.tail->next = s;
    else l.head = s;
    l.tail = s;
}

// Index in the top byte, sequence in the lower 24 bits: slot 3 with sequence 5 gives 0x03000005.
uint32_t Value(const SndPlayHandle* s) { return (s->index << 24) + s->seq; }

// Marks a slot's loop held (or no longer), on its buffer too: the buffer
// keeps its place through the master's stop of every buffer, and a stream
// neither refills nor is taken for another sound meanwhile.
void SetHeld(SndPlayHandle* s, uint32_t held) {
    s->held = held;
    s->hw->held = held;
}

// The slot of a live handle, or null.
SndPlayHandle* Live(uint32_t handle) {
    uint32_t i;
    // A released slot keeps its sequence until it is allocated again, so its last handle still
    // decodes; the null hw is what marks it dead.
    if (!SndHandleDecode(handle, &i) || !gSlots[i].hw) return nullptr;
    return &gSlots[i];
}
}  // namespace

// Runs from 1 to 0xFFFFFF and then back to 1. Skipping 0 keeps slot 0 from producing handle 0,
// which stands for no sound.
uint32_t SndHandleNextSeq(uint32_t seq) { return (seq == 0 || seq >= 0xFFFFFFu) ? 1 : seq + 1; }

void SndHandlesInit() {
    gFree = List{};
    gUsed = List{};
    for (uint32_t i = 0; i < SND_MAX_HANDLES; ++i) {
        gSlots[i] = SndPlayHandle{};
        gSlots[i].index = i;
        SndhandleAppend(gFree, &gSlots[i]);
    }
    gUsedCount = 0;
    gLast3D = SndClockNow();
}

uint32_t SndHandleAlloc(SndHwObject* hw) {
    if (!hw || !gFree.head) return 0;
    SndPlayHandle* s = gFree.head;
    Unlink(gFree, s);
    s->hw = hw;
    s->paused = s->held = 0;
    SndhandleAppend(gUsed, s);
    s->seq = SndHandleNextSeq(s->seq);
    ++gUsedCount;
    return Value(s);
}

int SndHandleDecode(uint32_t handle, uint32_t* index) {
    uint32_t i = handle >> 24;
    if (i >= SND_MAX_HANDLES || gSlots[i].seq != (handle & 0xFFFFFFu) || handle == 0) return 0;
    if (index) *index = i;
    return 1;
}

// Returns 0 when the slot was freed or the index is out of range, and 1 when it is still in use or
// was already free.
int SndHandleRelease(uint32_t index) {
    if (index >= SND_MAX_HANDLES) return 0;
    SndPlayHandle* s = &gSlots[index];
    if (!s->hw) return 1;
    if (s->paused || SndLowIsPlaying(s->hw)) return 1;
    // The buffer's own record of its handle is cleared only while it still names this one, so a
    // newer handle is not wiped.
    if (SndLowGetHandle(s->hw) == Value(s)) SndLowSetHandle(s->hw, 0);
    s->hw = nullptr;
    Unlink(gUsed, s);
    SndhandleAppend(gFree, s);
    --gUsedCount;
    return 0;
}

int SndHandleStopNow(uint32_t handle) {
    SndPlayHandle* s = Live(handle);
    if (!s) return 0;
    SetHeld(s, 0);
    SndLowStop(s->hw);
    // A slot left marked as paused would be kept by SndHandleRelease even though its buffer is
    // silent.
    s->paused = 0;
    return 1;
}

int SndHandleStop(uint32_t handle) {
    SndPlayHandle* s = Live(handle);
    if (!s) return 0;
    SndHandleStopNow(handle);
    // A stopped buffer answers silence at once; a device that does not is
    // not waited on forever.
    for (int poll = 0; poll < SND_STOP_POLLS && SndHandleStatus(handle); ++poll) SndLowStop(s->hw);
    return SndHandleRelease(s->index);
}

int SndHandlePause(uint32_t handle) {
    SndPlayHandle* s = Live(handle);
    if (!s) return 0;
    SndLowPause(s->hw);
    s->paused = 1;
    return 1;
}

int SndHandleResume(uint32_t handle) {
    SndPlayHandle* s = Live(handle);
    if (!s) return 0;
    int r = SndLowResume(s->hw);
    if (s->held && !r) return 0;  // its switch is still off
    SetHeld(s, 0);
    s->paused = 0;
    return r;
}

int SndHandleSetVolume(uint32_t handle, uint32_t volume) {
    SndPlayHandle* s = Live(handle);
    return s ? SndLowSetVolume(s->hw, volume) : 0;
}
int SndHandleGetVolume(uint32_t handle, uint32_t* volume) {
    SndPlayHandle* s = Live(handle);
    return s ? SndLowGetVolume(s->hw, volume) : 0;
}
int SndHandleSetPan(uint32_t handle, int32_t pan) {
    SndPlayHandle* s = Live(handle);
    return s ? SndLowSetPan(s->hw, pan) : 0;
}
int SndHandleGetPan(uint32_t handle, int32_t* pan) {
    SndPlayHandle* s = Live(handle);
    return s ? SndLowGetPan(s->hw, pan) : 0;
}

int SndHandleStatus(uint32_t handle) {
    SndPlayHandle* s = Live(handle);
    return s ? SndLowIsPlaying(s->hw) : 0;
}

void SndHandlesStopAll() {
    for (SndPlayHandle* s = gUsed.head; s;) {
        // Read before the release, which moves the slot to the free list and rewrites its links.
        SndPlayHandle* next = s->next;
        SetHeld(s, 0);
        SndLowStop(s->hw);
        s->paused = 0;
        SndHandleRelease(s->index);
        s = next;
    }
}

void SndHandlesStopGroup(int32_t group) {
    // Here -1 selects nothing, whereas SndHandlesHoldLoops takes it as every group.
    if (group == -1) return;
    for (SndPlayHandle* s = gUsed.head; s; s = s->next) {
        if (SndLowGetGroup(s->hw) == group && !s->held) {
            SndLowStop(s->hw);
            s->paused = 0;
        }
    }
    SndHandlesReleaseAll();
}

void SndHandlesStopUnheld() {
    for (SndPlayHandle* s = gUsed.head; s; s = s->next) {
        if (s->held) continue;
        SndLowStop(s->hw);
        s->paused = 0;
    }
    SndHandlesReleaseAll();
}

void SndHandlesHoldLoops(int32_t group) {
    for (SndPlayHandle* s = gUsed.head; s; s = s->next) {
        SndHwObject* hw = s->hw;
        // A sound already paused is left out, or SndHandlesRestartHeld would later resume one it
        // had not been asked to.
        if (s->paused || (group != -1 && SndLowGetGroup(hw) != group)) continue;
        // A stream's buffer always loops; whether its sound does is the
        // stream's.
        const bool loops = (hw->flags & SND_HW_STREAMED) ? SndStrLoops(hw) != 0 : (hw->playFlags & 1) != 0;
        if (!loops || !SndLowIsPlaying(hw)) continue;
        SndLowPause(hw);
        s->paused = 1;
        SetHeld(s, 1);
    }
}

void SndHandlesRestartHeld() {
    if (!SndLowIsEnabled()) return;
    for (SndPlayHandle* s = gUsed.head; s; s = s->next) {
        if (!s->held) continue;
        const int32_t group = SndLowGetGroup(s->hw);
        // Sounds outside any group count as switched on; one whose group is off stays held for a
        // later call.
        uint32_t on = 1;
        if (group >= 0) SndGroupIsEnabled(static_cast<uint32_t>(group), &on);
        if (!on) continue;
        SetHeld(s, 0);
        s->paused = 0;
        SndLowResume(s->hw);
    }
}

void SndHandlesApplyGroupVolume(int32_t group) {
    if (group == -1) return;
    for (SndPlayHandle* s = gUsed.head; s; s = s->next)
        if (SndLowGetGroup(s->hw) == group) SndLowApplyVolume(s->hw);
    SndHandlesReleaseAll();
}

void SndHandlesReleaseAll() {
    for (SndPlayHandle* s = gUsed.head; s;) {
        SndPlayHandle* next = s->next;
        SndHandleRelease(s->index);
        s = next;
    }
}

void SndHandlesTick() {
    uint32_t now = SndClockNow();
    SndStrTick();
    // gLast3D moves only when an update is due, so short ticks add up: ticks 40 apart see 40, 80
    // and then 120, and the third one updates.
    float elapsed = static_cast<float>(now - gLast3D);
    bool due = elapsed > 100.0f;
    bool listenerChanged = due && SndLowUpdateListener(elapsed) != 0;
    bool anyChanged = listenerChanged;
    for (SndPlayHandle* s = gUsed.head; s;) {
        SndPlayHandle* next = s->next;
        // The release is tried first: a freed slot has no buffer left, while a nonzero result
        // means hw is still set for the 3D calls.
        if (SndHandleRelease(s->index) != 0 && due && SndLowIs3D(s->hw)) {
            if (SndLowUpdate3D(s->hw, elapsed, listenerChanged ? 1 : 0)) anyChanged = true;
        }
        s = next;
    }
    if (due) {
        if (anyChanged) SndLowCommit3D();
        gLast3D = now;
    }
}

// Frees the slots of a buffer without asking whether it is playing, so their handles are dead at
// once. The buffer must still be valid memory, as its held mark is cleared here.
void SndHandlesForget(const SndHwObject* hw) {
    for (SndPlayHandle* s = gUsed.head; s;) {
        SndPlayHandle* next = s->next;
        if (s->hw == hw) {
            SetHeld(s, 0);
            s->hw = nullptr;
            s->paused = 0;
            Unlink(gUsed, s);
            SndhandleAppend(gFree, s);
            --gUsedCount;
        }
        s = next;
    }
}

uint32_t SndHandlesUsed() { return gUsedCount; }
