// The asset folder lookup order: the environment, beside the executable, then the checkout.
#include "app/asset_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Tree {
    // The process id keeps test runs that overlap in time from sharing, and deleting, one folder.
    fs::path root = fs::temp_directory_path() / ("gp-assets-" + std::to_string(::getpid()));
    Tree() {
        // Clears what an aborted run with the same process id may have left, since then the
        // destructor never ran.
        fs::remove_all(root);
        for (const char* d : {"env", "prefix/bin", "prefix/share/gamepack/assets", "checkout"})
            fs::create_directories(root / d);
    }
    ~Tree() { fs::remove_all(root); }
    // Only joins the path, so it also serves for names that the constructor did not create, such
    // as "missing".
    std::string at(const char* p) const { return (root / p).string(); }
};

}  // namespace

TEST(AssetFolder, FirstExistingOfEnvironmentBesideTheExecutableAndTheCheckout) {
    Tree t;
    std::string env = t.at("env"), missing = t.at("missing"), exeDir = t.at("prefix/bin"),
                dev = t.at("checkout");
    // The results are compared as text, so the expected paths are made canonical too; a symbolic
    // link in the temporary folder would otherwise cause a mismatch.
    std::string beside = fs::canonical(t.at("prefix/share/gamepack/assets")).string();
    // A null env means the variable is unset, and an empty want means no folder is found.
    struct Case {
        const char* what;
        const char* env;
        std::string exeDir, dev, want;
    } cases[] = {
        {"the environment wins", env.c_str(), exeDir, dev, fs::canonical(env).string()},
        {"an empty setting counts as unset", "", exeDir, dev, beside},
        {"beside the executable before the checkout", nullptr, exeDir, dev, beside},
        {"the checkout last", nullptr, t.at("nowhere/bin"), dev, fs::canonical(dev).string()},
        {"an installing build has no checkout", nullptr, t.at("nowhere/bin"), "", ""},
        {"a setting that points nowhere is not replaced", missing.c_str(), exeDir, dev, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gp::app::findAssetFolder(c.env, c.exeDir, c.dev), c.want) << c.what;
}
