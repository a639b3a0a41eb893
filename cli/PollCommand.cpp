#include <cstdio>

#include "cli/Commands.h"

int RunPoll(const CliArgs&) {
    std::fprintf(stderr, "vantrel-cli: poll is not available yet\n");
    return 1;
}
