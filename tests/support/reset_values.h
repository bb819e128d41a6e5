// The folder resets' tests: one value of each module of a folder and what a
// fresh start gives it; the test dirties them, runs the reset and expects
// each back.
#pragma once
#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

struct ResetValue {
    const char* name;
    int32_t* value;
    int32_t fresh;
};

// Gives every value something a fresh start never holds.
inline void DirtyValues(std::initializer_list<ResetValue> table) {
    for (const ResetValue& v : table) *v.value = v.fresh + 7;
}

inline void ExpectFresh(std::initializer_list<ResetValue> table) {
    for (const ResetValue& v : table) EXPECT_EQ(*v.value, v.fresh) << v.name;
}
