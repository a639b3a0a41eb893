// Built only by the cmake.werror test, which expects the warning below to
// stop the build.
int ProbeWithAWarning() {
    int unused = 0;
    return 1;
}
