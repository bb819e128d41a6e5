/*
 * Builds private heaps on malloc: each heap records its blocks with the sizes asked for, and a
 * registry of live heaps lets a call refuse an unknown handle before reading through it. Used is
 * the sum of the recorded sizes, so HeapAlloc and HeapFree must change both together.
 */
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {
struct Heap {
    SIZE_T Max = 0;
    SIZE_T Used = 0;
    std::map<void*, SIZE_T> Blocks;
};
// Built at first use, so it exists even for a heap created by another file's static initialiser.
std::set<Heap*>& Heaps() {
    static std::set<Heap*> h;
    return h;
}
Heap* Live(HANDLE h) {
    auto* p = static_cast<Heap*>(h);
    return Heaps().count(p) ? p : nullptr;
}
}  // namespace

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T maximumSize) {
    auto* h = new Heap;
    h->Max = maximumSize;
    Heaps().insert(h);
    return h;
}

void* HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    Heap* h = Live(heap);
    if (!h) return nullptr;
    // Testing bytes against Max first keeps Max - bytes from wrapping. With Max 100 and Used 60,
    // 40 bytes fit and 41 do not.
    if (h->Max && (bytes > h->Max || h->Used > h->Max - bytes)) return nullptr;
    // A zero-byte block is still a distinct block that can be freed.
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) return nullptr;
    if (flags & HEAP_ZERO_MEMORY) std::memset(p, 0, bytes ? bytes : 1);
    h->Blocks[p] = bytes;
    h->Used += bytes;
    return p;
}

BOOL HeapFree(HANDLE heap, DWORD, void* block) {
    Heap* h = Live(heap);
    if (!h) return FALSE;
    auto it = h->Blocks.find(block);
    if (it == h->Blocks.end()) return FALSE;
    h->Used -= it->second;
    std::free(it->first);
    h->Blocks.erase(it);
    return TRUE;
}

BOOL HeapDestroy(HANDLE heap) {
    Heap* h = Live(heap);
    if (!h) return FALSE;
    for (auto& [p, n] : h->Blocks) std::free(p);
    Heaps().erase(h);
    delete h;
    return TRUE;
}

size_t PlatHeapBlockCount(HANDLE heap) {
    Heap* h = Live(heap);
    return h ? h->Blocks.size() : 0;
}
