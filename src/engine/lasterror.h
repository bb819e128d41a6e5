// The system's text for the last error code, in a box.
#pragma once

// Shows the text of GetLastError() in an information box titled "GetLastError".
void ShowLastError();
