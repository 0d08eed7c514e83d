// The connectivity probe in the browser: a HEAD request through the page's fetch(),
// given up after the same time limit as elsewhere. The request runs in the browser;
// Poll() only reads how it ended.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "engine/platform/http_probe.h"

namespace {

constexpr int kPending = -1, kTimedOut = -2, kNoAnswer = -3;

// Starts the request and answers its number. Only a readable 200 counts as online; a
// redirect is what a captive portal or a proxy answers, so it is read as status 302.
// A cross-origin address that sends no CORS headers cannot be read at all: it is asked
// again opaquely, and an answer there (the server was reached, its status is hidden
// from pages) is taken as 200.
EM_JS(int, inkway_probe_start, (const char* urlPtr, int ms), {
    var probes = Module.inkwayProbes || (Module.inkwayProbes = {next: 1, live: {}});
    var id = probes.next++;
    var url = UTF8ToString(urlPtr);
    var ctl = new AbortController();
    var rec = {status: -1, ctl: ctl, timer: setTimeout(function() { ctl.abort(); }, ms)};
    probes.live[id] = rec;
    var end = function(status) {
        clearTimeout(rec.timer);
        if (rec.status == -1) rec.status = status;
    };
    var failed = function(e) {
        if (ctl.signal.aborted) return end(-2);
        console.info("probe: " + url + ": " + (e && e.message ? e.message : e));
        end(-3);
    };
    // A browser that knows it is offline answers no request: asking would only have it
    // log a failed request to the console.
    if (!navigator.onLine) {
        end(-3);
        return id;
    }
    var base = {method: "HEAD", cache: "no-store", credentials: "omit", signal: ctl.signal};
    fetch(url, Object.assign({redirect: "manual"}, base))
        .then(function(r) { end(r.type == "opaqueredirect" ? 302 : r.status); })
        .catch(function(e) {
            if (ctl.signal.aborted) return end(-2);
            return fetch(url, Object.assign({mode: "no-cors"}, base))
                .then(function(r) { end(r.type == "opaque" ? 200 : r.status); })
                .catch(failed);
        });
    return id;
});

EM_JS(int, inkway_probe_poll, (int id), {
    var rec = Module.inkwayProbes && Module.inkwayProbes.live[id];
    return rec ? rec.status : -3;
});

EM_JS(void, inkway_probe_drop, (int id), {
    var probes = Module.inkwayProbes;
    var rec = probes && probes.live[id];
    if (!rec) return;
    clearTimeout(rec.timer);
    if (rec.status == -1) rec.ctl.abort();
    delete probes.live[id];
});

int IdOf(void* p) { return int(reinterpret_cast<intptr_t>(p)); }

}  // namespace

namespace ink {

HttpProbe::~HttpProbe() { Cancel(); }

void HttpProbe::Cancel() {
    if (!easy_) return;
    inkway_probe_drop(IdOf(easy_));
    easy_ = nullptr;
}

void HttpProbe::Start(const std::string& url, float timeoutSeconds) {
    Cancel();
    if (!Begin(url)) return;
    int ms = std::max(1, int(timeoutSeconds * 1000.0f));
    easy_ = reinterpret_cast<void*>(intptr_t(inkway_probe_start(url.c_str(), ms)));
}

// The browser carries a request on by itself: while the game is paused there is
// nothing to drive, and the answer is read by the first Poll after it comes back.
void HttpProbe::PollRunning() {}

bool HttpProbe::Poll() {
    if (!easy_) return done_;
    int rc = inkway_probe_poll(IdOf(easy_));
    if (rc == kPending) return false;
    Cancel();
    if (rc == kTimedOut) {
        Finish(false, "timed out");
    } else if (rc == kNoAnswer) {
        Finish(false, "no answer");
    } else {
        status_ = rc;
        Finish(rc == 200, "");
    }
    return true;
}

}  // namespace ink
#endif  // __EMSCRIPTEN__
