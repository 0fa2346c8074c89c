// Output files of a run checked against its inputs: a dump must never overwrite the store.
#include "app/output_paths.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace gp::app {
namespace {

namespace fs = std::filesystem;

// The same file: one inode (links and other spellings), or the same resolved path.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    fs::path ra = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec) return false;
    fs::path rb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && ra == rb;
}

}  // namespace

std::string outputClash(const Options& o, const std::string& storeFile) {
    std::vector<std::pair<std::string, std::string>> inputs = {
        {storeFile, "the settings store"},
        {storeFile + "-wal", "the settings store's journal"},
        {storeFile + "-shm", "the settings store's journal"},
        {storeFile + "-journal", "the settings store's journal"},
        {storeFile + ".lock", "the settings store's lock"},
    };
    if (!o.replay.empty()) inputs.emplace_back(o.replay, "the replay");
    for (auto [option, path] :
         {std::pair{"--dump", &o.dump}, {"--screenshot", &o.screenshot}, {"--record", &o.record}}) {
        if (path->empty()) continue;
        for (const auto& [input, what] : inputs)
            if (sameFile(*path, input))
                return std::string("option ") + option + ": '" + *path + "' is " + what + " (" +
                       input + "); refusing to overwrite it";
    }
    return {};
}

}  // namespace gp::app
