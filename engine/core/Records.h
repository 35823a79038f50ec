#pragma once
// What the services did, for the driver's conditions and for tests: effects the audio
// service started and HTTP requests the client sent. Services report here; observers (the
// driver's records, tests) listen. Kept in core so that no service depends on the driver.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>

namespace engine::records {

enum class Kind { Sound, Request };

using Observer = std::function<void(Kind kind, const std::string& text)>;
// Returns an id for removeObserver.
int addObserver(Observer observer);
void removeObserver(int id);

// The audio service: an effect was started, by the name the game gave.
void soundPlayed(std::string_view file);
// The HTTP client: a request was sent, by its full URL.
void requestSent(std::string_view url);

// Each HTTP client tells how many of its requests are in flight, and a service that works on
// a download off the main thread (the app icons' decoder) how many it holds, so that headless
// steps let them finish. Returns an id for removePendingRequestsProbe.
int addPendingRequestsProbe(std::function<int()> probe);
void removePendingRequestsProbe(int id);
// The sum over the probes; 0 without any.
int pendingRequests();

}  // namespace engine::records
