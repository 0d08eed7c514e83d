// Live reload for level designers (`inkway --watch`): watches the running map's file
// and, when it changes, swaps the new map in without touching the camera. A map that
// does not load leaves the old one running and shows the error on screen and in the log.
#pragma once
#include <filesystem>
#include <string>

#include "engine/ui/ui_system.h"

namespace inkway {

class MapWatcher : public ink::GuiBehaviour {
    INK_COMPONENT(MapWatcher, ink::GuiBehaviour)
public:
    float interval = 0.25f;  // seconds of real time between looks at the file

    static void Describe(auto& t) { t.field("interval", &MapWatcher::interval); }
    void Update() override;
    void OnGUI() override;

    // Looks at the file now; true when a new map was put in place.
    bool Poll();
    // The last load error ("" once a good map has loaded), and how many maps were
    // swapped in or restarted since the watch began.
    const std::string& error() const { return error_; }
    int reloads() const { return reloads_; }
    const std::string& watched() const { return path_; }

private:
    bool Reload();

    float wait_ = 0;
    std::string path_;
    std::filesystem::file_time_type stamp_{};
    bool stamped_ = false;
    std::string error_;
    int reloads_ = 0;
};

}  // namespace inkway
