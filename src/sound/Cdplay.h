// The CD-audio player.
#pragma once

void CdClose();
