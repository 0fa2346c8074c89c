// The gamepack executable: the packs of scenes in an SDL window (or headless, see --help).
#include <iostream>

#include "app/host.h"
#include "content/game_table.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
    // Warnings and errors on the terminal (every line with --verbose); the whole log goes to
    // the data folder's gamepack.log.
    gp::Log::setEcho(true);
    return gp::app::runMain(argc, argv, content::packScenes(content::games()), std::cout,
                            std::cerr);
}
