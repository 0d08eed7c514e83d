// An HTTP HEAD request with a time-out that runs in the background (libcurl's multi
// interface) and is advanced by Poll() from the frame loop, never blocking it:
//
//   probe.Start(url, 3);
//   co_await probe.Finished();   // polls once per frame
//   bool online = probe.ok();
#pragma once
#include <string>

#include "engine/routine/routine.h"

namespace ink {

class Log;

// A request that a connectivity check waits on: the HTTP probe below, or a stand-in
// that answers as it is told (tests, which need neither a network nor real time).
class Probe {
public:
    virtual ~Probe() = default;
    // Starts the request and returns at once.
    virtual void Start(const std::string& url, float timeoutSeconds) = 0;
    // Advances the request without waiting; true once it has finished.
    virtual bool Poll() = 0;
    // True only for an answer with status 200.
    virtual bool ok() const = 0;
    virtual long status() const = 0;                // 0 when no answer came
    virtual const std::string& error() const = 0;  // "" when the transfer itself worked

    // Waits in a routine until the request has finished, polling once per frame.
    Wait Finished() {
        return WaitUntil([this] { return Poll(); });
    }
};

class HttpProbe : public Probe {
public:
    explicit HttpProbe(Log* log = nullptr) : log_(log) {}
    ~HttpProbe();
    HttpProbe(const HttpProbe&) = delete;
    HttpProbe& operator=(const HttpProbe&) = delete;

    // Starts a HEAD request and returns at once. Addresses other than http:// and
    // https:// are refused: the probe is then done and not ok. A running request is
    // abandoned first.
    void Start(const std::string& url, float timeoutSeconds) override;
    // Advances the request without waiting; true once it has finished.
    bool Poll() override;
    void Cancel();
    // Advances every request still in flight. The platform calls it while the game is
    // paused, so that a check begun before the app went away has its answer when the
    // app comes back (its routine reads it then).
    static void PollRunning();

    bool running() const { return easy_ != nullptr; }
    bool done() const { return done_; }
    // True only for no network error, no HTTP error and status 200.
    bool ok() const override { return ok_; }
    long status() const override { return status_; }          // 0 when no answer came
    const std::string& error() const override { return error_; }  // "" when the transfer itself worked

private:
    // Resets the record for `url`; false (done, not ok, logged) when it is refused.
    bool Begin(const std::string& url);
    void Finish(bool ok, const std::string& error);

    Log* log_;
    void* multi_ = nullptr;  // CURLM*
    void* easy_ = nullptr;   // CURL*
    std::string url_, error_;
    long status_ = 0;
    bool done_ = false, ok_ = false;
};

// True for addresses the probe accepts (http:// or https://, any case of the scheme).
bool IsHttpUrl(const std::string& url);

}  // namespace ink
