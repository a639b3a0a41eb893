#pragma once
// One vantrel-sim serving an instrument on a pseudo-terminal behind a fixed
// link, started with a set of fault options and stopped with SIGTERM (it
// then removes the link: to the window the device has gone). Nothing of the
// child stays open in this process, so its descriptors do not blur the
// count of the window's own.
#include <sys/types.h>

#include <string>
#include <vector>

namespace soak {

class SimProcess {
public:
    // `model` holds the options that name the instrument (--model ...).
    SimProcess(std::string program, std::vector<std::string> model, std::string link,
               std::string log)
        : program_(std::move(program)),
          model_(std::move(model)),
          link_(std::move(link)),
          log_(std::move(log)) {}
    ~SimProcess();

    // Starts it with the model's options and `arguments`; false when it
    // cannot start.
    bool Start(const std::vector<std::string>& arguments);
    // The link leads to a device (the simulator is serving).
    bool Serving() const;
    // Asks it to stop; does not wait.
    void Stop();
    // Collects a stopped child; true once it has gone (or none runs).
    bool Reap();
    // Stops and waits, killing it after `graceMs`.
    void StopAndWait(int graceMs);

    const std::string& Link() const { return link_; }

private:
    std::string program_;
    std::vector<std::string> model_;
    std::string link_;
    std::string log_;
    pid_t pid_ = -1;
};

}  // namespace soak
