// Provisional: the replay recorder replaces this. It keeps the object types
// and runs their handlers, but never records: every write hands back the
// object itself.
#include <cstring>

#include "present/recorder.h"

RecObjectType ObjectTable[REC_MAX_TYPES];
DeviceSlot DeviceSlotTable[MAX_DEVICE_SLOTS];
uint32_t IndicatorShown[MAX_DEVICE_SLOTS];

void RecInit() {
    std::memset(ObjectTable, 0, sizeof ObjectTable);
    ObjectTable[5].dim = 4;
    ReplayMode = 0;
}

void RecRegisterType(int32_t type, RecTypeHandler handler, int32_t size) {
    if (type < 0 || type >= REC_MAX_TYPES) return;
    ObjectTable[type].handler = handler;
    ObjectTable[type].dim = size;
}

void RecCallTypeHandler(void* object, int32_t type) {
    if (type < 0 || type >= REC_MAX_TYPES) return;
    if (ObjectTable[type].handler) ObjectTable[type].handler(object);
}

void* RecWriteObject(void* object, int32_t) { return object; }

void* RecWriteObjectOfType(void* object, int32_t type) {
    RecCallTypeHandler(object, type);
    return RecWriteObject(object, type);
}

void RecWriteFrameTime() {}
void RecBeginFrame() {}
