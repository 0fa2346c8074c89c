// The gamepack executable: the packs of scenes in an SDL window (or headless, see --help).
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/host.h"
#include "content/game_table.h"
#include "platform/core/log.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GP_CHECKED_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GP_CHECKED_EXIT 1
#endif
#endif

int main(int argc, char** argv) {
    // Warnings and errors on the terminal (every line with --verbose); the whole log goes to
    // the data folder's gamepack.log.
    gp::Log::setEcho(true);
    int code =
        gp::app::runMain(argc, argv, content::packScenes(content::games()), std::cout, std::cerr);
#ifdef GP_CHECKED_EXIT
    return code;  // the sanitizers' checks run at exit
#else
    // The run has closed its store, log and window: the process ends here without freeing its
    // caches and static tables one by one, or running every shared library's finalisers.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}
