// Where the browser build finds the game's files beside its page.
#include "platform/services/web_services.h"

#include <gtest/gtest.h>

namespace {

TEST(BesidePage, AssetAndDataFilesMapToTheAssetsCopyAndNothingElseDoes) {
    struct Case {
        std::string path, address;
    };
    // Dot segments count as resolved before the folder is matched, and the folder name must end at
    // a slash, so "/assetsmore" is not "/assets". Escaping works on each UTF-8 byte, which turns
    // the two bytes of "é" into "%C3%A9", and leaves slashes as they are.
    std::vector<Case> cases = {
        {"/assets/pictures/spot_01.png", "assets/pictures/spot_01.png"},
        {"/assets/./pictures/../policy.html", "assets/policy.html"},
        {"/data/policy.html", "assets/policy.html"},
        {"/assets/pictures/a b#?%.png", "assets/pictures/a%20b%23%3F%25.png"},
        {"/assets/pictures/caf\xc3\xa9.png", "assets/pictures/caf%C3%A9.png"},
        {"/assets", ""},
        {"/assets/../etc/passwd", ""},
        {"/assetsmore/x.png", ""},
        {"/tmp/x.png", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(gp::besidePageAddress(c.path, "/assets", "/data"), c.address) << c.path;
    EXPECT_EQ(gp::besidePageAddress("/data/policy.html", "/assets", ""), "");
}

}  // namespace
