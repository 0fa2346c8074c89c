// The gamepack executable: the pack's scene list in an SDL window (or headless, see --help).
#include <iostream>

#include "app/host.h"
#include "content/game_table.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    gp::Log::setEcho(true);
    return gp::app::runMain(argc, argv, content::gamepackScenes(), std::cout, std::cerr);
}
