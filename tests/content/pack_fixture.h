// The whole pack in a headless host, as a player who has accepted the terms meets it, and the
// list of its menu screens.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "content/game_table.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"

namespace gp::test {

struct Place {
    std::string pack, scene;
    bool operator<(const Place& o) const {
        return pack != o.pack ? pack < o.pack : scene < o.scene;
    }
};

/// Every pack of the game table, an empty store but for the accepted terms.
class PackTest : public ::testing::Test {
protected:
    gp::HeadlessHost host;
    void SetUp() override {
        gp::Prefs::deleteAll();
        gp::Prefs::setInt("terms", 1);
        host.engine().setPacks(content::packScenes(content::games()));
    }
    Place here() { return {host.engine().packName(), host.engine().activeSceneName()}; }

    /// The menus: the main pack's `shell` screens that exist, what the main menu's tiles open
    /// and every other pack's first scene, each once, in that order.
    std::vector<Place> menus(std::initializer_list<const char*> shell) {
        std::set<Place> seen;
        std::vector<Place> out;
        auto add = [&](const std::string& pack, const std::string& scene) {
            const gp::ScenePack* p = host.engine().pack(pack);
            if (!p || p->scenes.indexOf(scene) < 0) return;
            if (seen.insert({pack, scene}).second) out.push_back({pack, scene});
        };
        const std::string main = content::kDefaultPack;
        for (const char* s : shell) add(main, s);
        for (const content::GameEntry& g : content::games()) {
            const std::string pack = g.pack.empty() ? main : g.pack;
            if (!g.opens.empty()) add(pack, g.opens);
            if (pack != main) add(pack, host.engine().pack(pack)->scenes.entries().front().name);
        }
        return out;
    }
};

}  // namespace gp::test
