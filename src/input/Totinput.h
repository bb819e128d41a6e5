// The total input channels: one record per channel, refreshed once a frame.
#pragma once

void InputScreenshotDisable();
void InputResetScreenshotCounter();
void InputScreenshotKey();
void TotInputUpdate();
void TotInputShutdown();
