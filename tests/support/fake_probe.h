// A stand-in for the connectivity probe: each check is answered after a few frames with
// the status it is told (0: no answer, as when the request times out), with no network
// and no real time, and the checks started are counted.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace ink::test {

struct FakeProbes {
    int status = 200;  // what the next checks are answered
    int frames = 3;    // polls before the answer
    int started = 0;   // checks started so far
    std::string lastUrl;
    float lastTimeout = 0;  // seconds the last check was given

    // Puts the stand-in in `platform`'s place; this record must outlive its checks.
    void Install(Platform& platform) {
        platform.makeProbe = [this] { return std::make_unique<One>(*this); };
    }

private:
    struct One : Probe {
        FakeProbes& all;
        int answer = 0, left = 0;
        bool done = false;
        std::string noError, timedOut = "timed out";
        explicit One(FakeProbes& a) : all(a) {}
        void Start(const std::string& url, float timeout) override {
            ++all.started;
            all.lastUrl = url;
            all.lastTimeout = timeout;
            answer = all.status;
            left = all.frames;
            done = false;
        }
        bool Poll() override {
            if (!done && left-- <= 0) done = true;
            return done;
        }
        bool ok() const override { return done && answer == 200; }
        long status() const override { return done ? answer : 0; }
        const std::string& error() const override { return done && answer == 0 ? timedOut : noError; }
    };
};

}  // namespace ink::test
