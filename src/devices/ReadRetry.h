#pragma once
// Every caller of a full read tries it twice (the Grove Battery once): the
// poll, the dialogs' Refresh, and the command line's get and set.

// Calls `read` again while it fails, up to `attempts` calls; the last result.
template <class Read>
int ReadWithRetry(Read&& read, int attempts = 2) {
    int result = read();
    for (int i = 1; i < attempts && result != 0; ++i) result = read();
    return result;
}
