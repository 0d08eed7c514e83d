// Copies the page's in-memory files back to its IndexedDB storage after each write, one
// copy at a time: a write that lands while a copy runs starts one more when it ends, and
// a copy that fails is tried again a few times.
// Module.inkwayStorage counts writes and copies so a page (or a test) can tell when all
// is stored.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/storage_sync.h"

namespace {

EM_JS(void, inkway_persist_storage, (), {
    var s = Module.inkwayStorage || (Module.inkwayStorage = {writes: 0, stored: 0, busy: false, error: ""});
    s.writes++;
    if (s.busy) return;
    var copy = function() {
        var upto = s.writes;
        s.busy = true;
        FS.syncfs(false, function(err) {
            s.busy = false;
            if (err) {
                // A file listed when the copy began may be gone when it is read (the
                // store's journal comes and goes); the next copy lists afresh.
                s.failures = (s.failures || 0) + 1;
                s.error = String(err);
                if (s.failures < 4) return copy();
                console.warn("storage: could not store the saved game: " + err);
                return;
            }
            s.failures = 0;
            s.error = "";
            s.stored = upto;
            if (s.writes > upto) copy();
        });
    };
    copy();
});

}  // namespace

namespace ink {

void PersistStorage() { inkway_persist_storage(); }

}  // namespace ink
#endif  // __EMSCRIPTEN__
