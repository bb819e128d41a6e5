// The score and clock banner of the match overlay: the period, both scores
// and the period's clock in ten character cells.
#pragma once
#include <cstdint>

#include "present/write_3d_util.h"

struct SceneFrame;

constexpr int32_t TIME_BANNER_CHARS = 10;

void TimeBannerLoad();
void TimeBannerBind();
// Fills the ten characters from the match's period, score and clock.
void TimeBannerDraw();
// Fills them, shows them on the cells and adds the banner to this frame.
void TimeBannerShow();
// What the match viewer calls every match frame.
void TimeBannerUpdate();

// Back to nothing loaded (tests).
void TimeBannerReset();
