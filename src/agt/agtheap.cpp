// The library's private heap: every block is chained to the heap so that
// destroying it reclaims whatever the library left behind.
#include <cstdlib>
#include <cstring>

#include "agt/agt.h"

namespace {

struct BlockHead {
    BlockHead* prev;
    BlockHead* next;
    std::size_t size;
    std::size_t magic;
};
static_assert(sizeof(BlockHead) % 16 == 0);

constexpr std::size_t kMagic = 0x41475448;  // marks a live block of this heap

bool g_open = false;
BlockHead* g_blocks = nullptr;
std::size_t g_count = 0;
AgtTextureCallback g_callback = nullptr;

}  // namespace

int AgtHeapCreate(AgtTextureCallback callback) {
    if (g_open) AgtHeapDestroy();
    g_callback = callback;
    g_open = true;
    return 1;
}

int AgtHeapDestroy() {
    if (!g_open) return 0;
    while (g_blocks) {
        BlockHead* b = g_blocks;
        g_blocks = b->next;
        b->magic = 0;
        std::free(b);
    }
    g_count = 0;
    g_open = false;
    g_callback = nullptr;
    return 1;
}

void* AgtAlloc(std::size_t count, std::size_t size) {
    if (!g_open) return nullptr;
    if (size != 0 && count > (SIZE_MAX / 2 - sizeof(BlockHead)) / size) return nullptr;
    std::size_t bytes = count * size;
    auto* b = static_cast<BlockHead*>(std::calloc(1, sizeof(BlockHead) + (bytes ? bytes : 1)));
    if (!b) return nullptr;
    b->size = bytes;
    b->magic = kMagic;
    b->next = g_blocks;
    if (g_blocks) g_blocks->prev = b;
    g_blocks = b;
    ++g_count;
    return b + 1;
}

void AgtFree(void* block) {
    if (!block || !g_open) return;
    BlockHead* b = static_cast<BlockHead*>(block) - 1;
    if (b->magic != kMagic) return;
    if (b->prev) b->prev->next = b->next;
    else g_blocks = b->next;
    if (b->next) b->next->prev = b->prev;
    b->magic = 0;
    --g_count;
    std::free(b);
}

AgtTextureCallback AgtTextureCallbackGet() { return g_callback; }

std::size_t AgtHeapBlockCount() { return g_count; }
