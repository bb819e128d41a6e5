// The input: the total channels the game reads (Totinput.h), the local
// channels, the readers and the devices below them. Also the input folder's
// one reset, InputReset (input_reset.cpp).
#pragma once

// The whole folder back to its start (tests): every channel and device
// released, the readers' state, the menu owner and the screenshot key.
void InputReset();
