// What the connectivity probe does the same way on every backend (libcurl natively, the
// page's fetch() in the browser): which addresses it accepts, how a request begins and
// how its end is recorded and logged.
#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/http_probe.h"

namespace ink {

bool IsHttpUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return (head.rfind("http://", 0) == 0 && url.size() > 7) || (head == "https://" && url.size() > 8);
}

bool HttpProbe::Begin(const std::string& url) {
    url_ = url;
    status_ = 0;
    done_ = ok_ = false;
    error_.clear();
    if (IsHttpUrl(url)) return true;
    if (log_) log_->Warn("probe: refused \"" + url + "\": only http and https addresses are probed");
    Finish(false, "not an http or https address");
    return false;
}

void HttpProbe::Finish(bool ok, const std::string& error) {
    done_ = true;
    ok_ = ok;
    error_ = error;
    if (log_ && !ok)
        log_->Info("probe: " + url_ + " answered no" + (error.empty() ? "" : " (" + error + ")") +
                   (status_ ? " status " + std::to_string(status_) : ""));
}

}  // namespace ink
