// Called after the settings store has written its files. In the browser the data
// folder is an in-memory copy of the page's persistent storage (IndexedDB), copied back
// from here; everywhere else the files already are where they belong.
#pragma once

namespace ink {

#ifdef __EMSCRIPTEN__
void PersistStorage();
#else
inline void PersistStorage() {}
#endif

}  // namespace ink
