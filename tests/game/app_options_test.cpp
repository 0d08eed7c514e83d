// Command-line numbers: taken whole and within range, or refused with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

using ink::app::Options;
using ink::app::ParseOptions;

namespace {

// ParseOptions takes argv the way main receives it, with the program name in slot 0, so that slot
// is filled first. args is a copy, and the insert comes before any pointer is taken: adding a
// string afterwards could move the others and leave argv pointing at freed text.
bool Parse(std::vector<std::string> args, Options& o, std::string& error) {
    args.insert(args.begin(), "inkway");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(int(argv.size()), argv.data(), o, error);
}

}  // namespace

TEST(AppOptions, NumbersAreTakenWholeOrRefused) {
    // Refused rows leave their numbers at zero because the loop moves on before comparing them.
    // The row that gives only --frames 0 expects 540, 960 and 12345, the values Options keeps for
    // flags that are absent.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int frames = 0, width = 0, height = 0;
        unsigned seed = 0;
    } cases[] = {
        {{"--frames", "900", "--size", "320x480", "--seed", "4294967295"}, true, 900, 320, 480, 4294967295u},
        {{"--frames", "0"}, true, 0, 540, 960, 12345},
        {{"--frames", "99999999999"}, false},  // past int: no longer wraps to some other count
        {{"--frames", "12abc"}, false},
        {{"--frames", ""}, false},
        {{"--frames", "-3"}, false},
        {{"--seed", "4294967296"}, false},
        {{"--seed", "-1"}, false},
        {{"--size", "540x"}, false},
        {{"--size", "99999999999x960"}, false},
        {{"--size", "540x960px"}, false},
        {{"--size", "0x960"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Options o;
        std::string error;
        ASSERT_EQ(Parse(c.args, o, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.args.front()), std::string::npos) << "the message names the flag: " << error;
            continue;
        }
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        EXPECT_EQ(o.seed, c.seed);
    }
}
