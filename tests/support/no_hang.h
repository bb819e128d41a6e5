// For tests that put a pipe where a file was: a reader that blocked on it
// would hang the test program for ever; this ends it with a message instead.
#pragma once
#include <signal.h>
#include <unistd.h>

class NoHang {
public:
    explicit NoHang(unsigned seconds = 30) {
        ::signal(SIGALRM, [](int) {
            static const char text[] = "blocked on a special file: a reader waited for its other end\n";
            (void)!::write(2, text, sizeof text - 1);
            ::_exit(3);
        });
        ::alarm(seconds);
    }
    ~NoHang() {
        ::alarm(0);
        ::signal(SIGALRM, SIG_DFL);
    }
    NoHang(const NoHang&) = delete;
    NoHang& operator=(const NoHang&) = delete;
};
