/*
 * Runs HEAD requests on libcurl's multi interface, a little further with each poll. Start attaches
 * an easy handle to the probe's multi handle and lists the probe in Running(); Poll drives the
 * transfer and records its end through Finish. A non-null easy_ marks a request in flight, and
 * Cancel clears it together with the list entry.
 */
#include "engine/platform/http_probe.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>


namespace ink {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The probes with a request in flight (main loop only).
std::vector<HttpProbe*>& Running() {
    static std::vector<HttpProbe*> running;
    return running;
}

}  // namespace

void HttpProbe::PollRunning() {
    auto running = Running();  // a finished probe leaves the list as it is polled
    for (HttpProbe* p : running)
        if (std::find(Running().begin(), Running().end(), p) != Running().end()) p->Poll();
}

HttpProbe::~HttpProbe() {
    Cancel();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpProbe::Cancel() {
    if (!easy_) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
    std::erase(Running(), this);
}

void HttpProbe::Start(const std::string& url, float timeoutSeconds) {
    Cancel();
    if (!Begin(url)) return;
    GlobalInit();
    if (!multi_) multi_ = curl_multi_init();
    CURL* e = curl_easy_init();
    if (!multi_ || !e) {
        if (e) curl_easy_cleanup(e);
        Finish(false, "could not create a request");
        return;
    }
    // At least 1 ms, because libcurl takes a zero time-out as no limit: 0.0004 s truncates to 0
    // and becomes 1.
    long ms = std::max(1L, long(timeoutSeconds * 1000.0f));
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);  // HEAD
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Inkway");
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    easy_ = e;
    Running().push_back(this);
    Poll();  // sends what can be sent without waiting
}

bool HttpProbe::Poll() {
    if (!easy_) return done_;
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    CURLMcode mc = curl_multi_perform(m, &running);
    if (mc != CURLM_OK) {
        Cancel();
        Finish(false, curl_multi_strerror(mc));
        return true;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy_) continue;
        // Result and status are read before Cancel, which frees the easy handle and invalidates
        // msg.
        CURLcode rc = msg->data.result;
        long code = 0;
        curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &code);
        status_ = code;
        Cancel();
        // A 404 is a completed transfer: not ok, with an empty error and status_ 404.
        Finish(rc == CURLE_OK && code == 200, rc == CURLE_OK ? "" : curl_easy_strerror(rc));
        return true;
    }
    return done_;
}

}  // namespace ink
