#pragma once
// Ends a test's local HTTP server. httplib's stop() does nothing while the listening thread has
// not begun to listen yet, and that thread then waits in accept() for ever: a server that is
// ended right after it was made would hang its test. So the end first waits for the listening
// to begin (a server that never bound never listens).
#include <httplib.h>

#include <thread>

namespace testsupport {

inline void stopServer(httplib::Server& server, std::thread& thread, bool bound) {
    while (bound && thread.joinable() && !server.is_running()) std::this_thread::yield();
    server.stop();
    if (thread.joinable()) thread.join();
}

}  // namespace testsupport
