// The reference app server on the command line: prints its port, serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "tools/appserver/AppServer.h"

#ifndef APPSERVER_DEFAULT_DATA
#define APPSERVER_DEFAULT_DATA "data"
#endif

namespace {
// The handler only sets this flag, as little else is allowed inside a signal handler; main does
// the stopping.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    appserver::Options options;
    options.dataDir = APPSERVER_DEFAULT_DATA;
    std::string error;
    if (!appserver::parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "appserver: %s\n%s", error.c_str(), appserver::usage());
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without this, writing to a connection the client has already closed could kill the whole
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    appserver::AppServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "appserver: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("%d\n", server.port());
    // A piped stdout is block-buffered, so without the flush a parent waiting for the port would
    // see nothing.
    std::fflush(stdout);
    if (!options.quiet)
        std::fprintf(stderr, "appserver: serving %s on %s\n", options.dataDir.c_str(), server.baseUrl().c_str());
    while (!g_stop) {
        // A signal landing between the check and the sleep is noticed about 100 ms later.
        struct timespec t = {0, 100'000'000};
        nanosleep(&t, nullptr);
    }
    server.stop();
    return 0;
}
