#pragma once
// Where a driver reports the progress of a long operation (a scan, a
// sequence of writes), without knowing what shows it. The base shows
// nothing: drivers take one by reference and callers without a bar pass
// NoProgress().
struct ProgressSink {
    virtual ~ProgressSink() = default;
    virtual void SetRange(int /*lower*/, int /*upper*/) {}
    virtual void SetPosition(int /*position*/) {}
    virtual void SetStep(int /*step*/) {}
    // Moves on by one step.
    virtual void Step() {}
};

inline ProgressSink& NoProgress() {
    static ProgressSink none;
    return none;
}
