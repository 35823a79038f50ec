/*
 * Reports every effect as started, leaving the error text untouched.
 */
#include "engine/backend/headless/RecordingAudio.h"

namespace engine {

bool RecordingAudio::startEffect(int, const std::string&, std::string*) { return true; }

}  // namespace engine
