// Command-line options of the inkway executable.
#pragma once
#include <string>

namespace ink::app {

struct Options {
    bool headless = false;
    bool demo = false;          // headless demo: every shipped map with its reference stroke
    std::string script;         // scripted run (JSON)
    bool dumpState = false;     // print the state dump at the end of a scripted run
    std::string dataDir;
    std::string assets;
    std::string scene;          // start scene; default: the loading scene
    std::string screenshot;     // window: write a PNG of the last frame
    int frames = 0;             // frames to run (0: until quit)
    int width = 540, height = 960;
    unsigned seed = 12345;
    std::string network = "auto";
    std::string probeUrl;
    bool fps = false;           // show the frame-time line
    bool safeAreaSet = false;   // --safe-area: insets in pixels, top, right, bottom, left
    float safeTop = 0, safeRight = 0, safeBottom = 0, safeLeft = 0;
    bool watch = false;         // reload the running map when its file changes
    bool help = false;
};

// Parses argv; on a bad flag answers false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace ink::app
