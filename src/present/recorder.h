// The replay recorder and the presentation state the scene engine reads.
#pragma once
#include <cstdint>

#include "present/viewer.h"

using RecTypeHandler = void (*)(void* object);

struct RecObjectType {
    RecTypeHandler handler;
    int32_t dim;
};
constexpr int32_t REC_MAX_TYPES = 8;
extern RecObjectType ObjectTable[REC_MAX_TYPES];

void RecInit();
void RecRegisterType(int32_t type, RecTypeHandler handler, int32_t size);
void RecCallTypeHandler(void* object, int32_t type);
void* RecWriteObject(void* object, int32_t type);
void* RecWriteObjectOfType(void* object, int32_t type);
void RecWriteFrameTime();
void RecBeginFrame();

// Per input channel: the fourth byte is the RFrames index of the channel's
// marker frame, the fifth the index of its word in IndicatorShown.
struct DeviceSlot {
    uint8_t Field[5];
};
constexpr int32_t MAX_DEVICE_SLOTS = 8;
extern DeviceSlot DeviceSlotTable[MAX_DEVICE_SLOTS];
extern uint32_t IndicatorShown[MAX_DEVICE_SLOTS];
