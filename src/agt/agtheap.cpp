// The library's private heap: every block comes from one platform heap, so
// destroying it reclaims whatever the library left behind.
#include <cstdint>

#include "agt/agt.h"
#include "platform/heap.h"

namespace {

HANDLE g_heap = nullptr;
AgtTextureCallback g_callback = nullptr;

}  // namespace

int AgtHeapCreate(AgtTextureCallback callback) {
    if (g_heap) AgtHeapDestroy();
    g_callback = callback;
    g_heap = HeapCreate(0, 0x20000, 0);
    return g_heap != nullptr;
}

int AgtHeapDestroy() {
    if (!g_heap) return 0;
    BOOL ok = HeapDestroy(g_heap);
    g_heap = nullptr;
    g_callback = nullptr;
    return ok ? 1 : 0;
}

void* AgtAlloc(std::size_t count, std::size_t size) {
    if (!g_heap) return nullptr;
    if (size != 0 && count > SIZE_MAX / 4 / size) return nullptr;
    return HeapAlloc(g_heap, HEAP_ZERO_MEMORY, count * size);
}

void AgtFree(void* block) {
    if (block && g_heap) HeapFree(g_heap, 0, block);
}

AgtTextureCallback AgtTextureCallbackGet() { return g_callback; }

std::size_t AgtHeapBlockCount() { return g_heap ? PlatHeapBlockCount(g_heap) : 0; }
