#pragma once
// The user database as the journal asks it, on Windows: the signed-in
// user's name.
#include <cstdlib>

struct passwd {
    const char* pw_name;
};

inline int geteuid() {
    return 0;
}

inline const passwd* getpwuid(int) {
    static passwd entry{};
    entry.pw_name = std::getenv("USERNAME");
    return entry.pw_name ? &entry : nullptr;
}
