#pragma once
// A Cedar on a script, for the alarm window and the main window's poll: a
// full read with known settings, and status words and a rate a test sets.
// Settings: the flow rate in l/min; the high alarm latched at 120 / 110.5
// with delays of 300 and 10 s; the low alarm enabled at 2.5 / 10 with delays
// of 5 and 11 s.
#include <memory>
#include <string>

#include "sim/ScriptedInstrument.h"
#include "sim/models/DeviceFloat.h"

struct ScriptedCedar {
    std::shared_ptr<vantrel::sim::ScriptedInstrument> instrument =
        std::make_shared<vantrel::sim::ScriptedInstrument>();

    ScriptedCedar() {
        SetFullReadRate(42.5f);
        SetWord('h', "00000000");
        SetWord('l', "00000000");
        SetRate(12.25f);
    }

    static std::string F(float value) { return vantrel::sim::EncodeDeviceFloat(value); }

    // The rate the full read reports.
    void SetFullReadRate(float rate) {
        instrument->expect("v", "\r\nv3.12\r\nz=0012\r\np\r\nk=" + F(12.5f) + "\r\no=" + F(0.0f) +
                                    "\r\nn=" + F(1.0f) + "\r\nf=" + F(rate) + "\r\ni=" + F(3.0f) +
                                    "\r\nt=0001A2B3\r\nu=0000\r\nm=" + F(3.785412f) +
                                    "\r\ne=" + F(120.0f) + "\r\ng=" + F(110.5f) +
                                    "\r\nj=" + F(2.5f) + "\r\nd=" + F(10.0f) +
                                    "\r\np=02000000\r\nq=01000000\r\n$=2C010000\r\n#=0A000000"
                                    "\r\n%=05000000\r\n&=0B000000\r\n");
    }
    // The status word the "h" or "l" query answers; "" for no answer.
    void SetWord(char key, const std::string& word) {
        const std::string command(1, key);
        instrument->expect(command,
                           word.empty() ? std::string() : "\r\n" + command + "=" + word + "\r\n");
    }
    // The rate the "f" query answers.
    void SetRate(float rate) { instrument->expect("f", "\r\nf=" + F(rate) + "\r\n"); }
};
