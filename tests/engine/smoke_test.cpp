/*
 * Builds an engine, runs two frames and checks both were counted.
 */
#include <gtest/gtest.h>
#include "support/test_engine.h"
TEST(Smoke, Runs) { ink::Engine e(ink::test::QuietDef()); e.RunFrames(2); EXPECT_EQ(e.time.frameCount, 2); }
