// Private heaps: a heap owns every block taken from it, and destroying the
// heap frees them all at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

using HANDLE = void*;
using SIZE_T = size_t;

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// maximumSize 0: the heap grows as needed; otherwise allocations that would
// take it past that many bytes fail.
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
// Null when the heap is not a live heap or the size does not fit.
void* HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// False (and nothing freed) for a block that does not belong to the heap.
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);
BOOL HeapDestroy(HANDLE heap);

// Number of live blocks of a heap (tests).
size_t PlatHeapBlockCount(HANDLE heap);
