#pragma once
// Whether the host's native callbacks may reach the game: only while a run of the library is
// on (from GameLibrary.start to GameLibrary.finish). Each callback answers something the run
// asked of the host (a banner, a splash, an interstitial, the installed apps at the first
// home), which a new run asks again, so one that arrives before the start or after the finish
// is refused with a log line and touches neither the store nor the scene. One posted from
// another thread is refused the same way when its run has ended before it gets its turn.
// The executable's desktop host answers from inside the run and needs no gate.
#include <functional>

namespace game::callbacks {

// The library's start, before the game launches (the launch may already be answered) ...
void openGate();
// ... and its finish, before the game is torn down.
void closeGate();

// Runs `fn` on the engine's thread while the run is on: at once when called there, else at the
// start of the run's next frame. `what` names the callback in the log.
void whileRunning(const char* what, std::function<void()> fn);

}  // namespace game::callbacks
