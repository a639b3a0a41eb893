#include <cstdio>

#include "cli/Commands.h"

int RunGet(const CliArgs&) {
    std::fprintf(stderr, "vantrel-cli: get is not available yet\n");
    return 1;
}

int RunSet(const CliArgs&) {
    std::fprintf(stderr, "vantrel-cli: set is not available yet\n");
    return 1;
}
