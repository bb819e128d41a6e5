// The calls the viewers make, written down in order. The link of the present
// tests wraps every function calltrace.cpp lists (the build reads its TRACED
// lines); while a trace is open, each call of one of them that does not come
// from inside another traced call becomes a line: the function's name and
// its arguments. A wrapped function otherwise just calls through.
#pragma once
#include <string>
#include <vector>

struct ScreenRecord;

class CallTrace {
public:
    CallTrace();
    ~CallTrace();
    // The lines so far.
    const std::vector<std::string>& Lines() const;
    // The lines that start with one of the names (the rest left out).
    std::vector<std::string> Only(const std::vector<std::string>& names) const;
    // Pushed screens are named by the test: "ScreenPush <name>".
    static void NameScreen(const ScreenRecord* screen, const char* name);
};
