// The unit tests read back the effects played: the audio record is kept for the whole run.
#include "engine/io/AudioEngine.h"

namespace {
const bool kKept = [] {
    engine::AudioEngine::setRecordKept(true);
    return true;
}();
}  // namespace
