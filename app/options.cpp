/*
 * Turns the command line into an Options value. ParseOptions walks the arguments once, left to
 * right, and stops at the first one it cannot accept, with a message for the caller to print
 * beside the usage text. Numbers go through ParseNumber, which accepts a string only as a whole. A
 * flag given twice keeps its last value.
 */
#include "app/options.h"

#include <charconv>

namespace ink::app {

// The text ends in a newline, so callers print it as it is. A new flag needs a line here and a
// branch in ParseOptions.
const char* UsageText() {
    return "usage: inkway [options]\n"
           "  --headless             no window, no sound card (fixed 1/60 s frames)\n"
           "  --demo                 headless demo: plays every map with its reference stroke\n"
           "  --script FILE          play a scripted run (JSON), headless\n"
           "  --dump-state           print the state dump as JSON at the end of a scripted run\n"
           "  --data-dir DIR         where saves live (default: INKWAY_DATA_DIR or the user folder)\n"
           "  --assets DIR           the assets folder\n"
           "  --scene NAME           start in this scene instead of the loading scene\n"
           "  --screenshot PATH      render and write a PNG of the last frame, then exit\n"
           "  --frames N             frames to run before exiting\n"
           "  --size WxH             window or screen size in pixels (default 540x960)\n"
           "  --seed N               seed of the random source\n"
           "  --network MODE         auto, reachable or unreachable\n"
           "  --probe-url URL        address of the connectivity probe\n"
           "  --fps                  show the frame time and rate at the top of the screen\n"
           "  --safe-area T,R,B,L    screen edges (pixels) covered by a notch, corners or the home\n"
           "                         indicator, for trying layouts (default: the display's own)\n"
           "  --watch                reload the running map when its file changes (for authors)\n";
}

namespace {

// The whole string as a decimal number that fits `out`; atoi has no defined answer
// past the range of int and reads "12abc" as 12.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    // from_chars skips no blanks and takes no plus sign, and it reads a minus only for signed
    // types. An empty string or a number too large for T sets ec; "12abc" parses as 12 but leaves
    // `end` at the "a", so the second test refuses it.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// On false, `o` may already hold the flags read before the bad one, so callers should not go on
// with it. Argument 0 is the program's name and is skipped.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it again as a
        // flag. Whatever follows is taken as the value, even if it begins with dashes. At the end
        // of the line it sets the error itself, and callers just return false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) { error = a + " needs a value"; return false; }
            out = argv[++i];
            return true;
        };
        std::string v;
        // --demo and --script also turn on headless, wherever they stand on the line.
        if (a == "--headless") o.headless = true;
        else if (a == "--demo") { o.demo = true; o.headless = true; }
        else if (a == "--dump-state") o.dumpState = true;
        else if (a == "--fps") o.fps = true;
        else if (a == "--watch") o.watch = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--script") { if (!value(o.script)) return false; o.headless = true; }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return false; }
        else if (a == "--assets") { if (!value(o.assets)) return false; }
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return false; }
        else if (a == "--probe-url") { if (!value(o.probeUrl)) return false; }
        else if (a == "--network") {
            if (!value(o.network)) return false;
            if (o.network != "auto" && o.network != "reachable" && o.network != "unreachable") {
                error = "--network takes auto, reachable or unreachable";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero is accepted and stands for no limit.
            if (!ParseNumber(v, o.frames) || o.frames < 0) { error = "--frames needs a number of frames"; return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The seed is unsigned, so "-1" is refused instead of wrapping round to a huge number.
            if (!ParseNumber(v, o.seed)) { error = "--seed needs a whole number"; return false; }
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // Splits at the first "x": "540x960" gives 540 and 960, while "540x960x2" fails on
            // "960x2". The npos test has to come first, as the substrings are taken from x. Both
            // numbers go into locals, so a bad size changes neither option.
            bool ok = x != std::string::npos && ParseNumber(v.substr(0, x), w) && ParseNumber(v.substr(x + 1), h);
            if (!ok || w <= 0 || h <= 0) { error = "--size takes WIDTHxHEIGHT, e.g. 540x960"; return false; }
            o.width = w;
            o.height = h;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            float in[4];
            size_t at = 0;
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                // The first three values end at a comma and the fourth at the end of the string.
                // For "88,0,68,0" the ends are 2, 4, 7 and 9, and `at` moves through 3, 5 and 8 to
                // 10.
                size_t comma = k < 3 ? v.find(',', at) : v.size();
                if (comma == std::string::npos) { ok = false; break; }
                int n = 0;
                ok = ParseNumber(v.substr(at, comma - at), n) && n >= 0 && n <= 10000;
                in[k] = float(n);
                at = comma + 1;
            }
            // Ten is the size of that string plus one, which shows that it was used up. A fifth
            // value stays in the last piece as "0,5" and fails there as a number; a missing one
            // fails at the comma search.
            if (!ok || at != v.size() + 1) { error = "--safe-area takes TOP,RIGHT,BOTTOM,LEFT in pixels, e.g. 88,0,68,0"; return false; }
            // Lets insets of 0,0,0,0 given on purpose differ from no --safe-area at all.
            o.safeAreaSet = true;
            o.safeTop = in[0];
            o.safeRight = in[1];
            o.safeBottom = in[2];
            o.safeLeft = in[3];
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace ink::app
