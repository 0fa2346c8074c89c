// Quick check that a scene builds and frames run.
#include <gtest/gtest.h>
#include "platform/headless.h"
TEST(Smoke, SceneRuns) {
    gp::HeadlessHost host;
    host.run([] { gp::createObject("a"); });
    host.step(3);
    EXPECT_EQ(host.engine().frameCount(), 3u);
}
