// What the window's code must not hold: the check fails on this folder.
#include <termios.h>

void Probe(int fd) {
    ::ioctl(fd, TIOCEXCL);
}
