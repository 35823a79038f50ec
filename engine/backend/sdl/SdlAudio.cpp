/*
 * Plays effects on SDL2_mixer channels and passes pausing and music volume on to the mixer.
 * Decoded files stay in chunks_ until the object goes. Two tables tie effect ids to channels, and
 * an id counts as playing only while both agree, since a channel may have passed to a newer
 * effect.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

std::unique_ptr<SdlAudio> SdlAudio::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOG_ERROR("no audio: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENGINE_LOG_ERROR("no audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Must match the size of idOnChannel_, which is indexed by channel.
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    // Playback stops before the chunks it reads are freed, and the mixer closes after that.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::startEffect(int id, const std::string& fullPath, std::string* error) {
    auto it = chunks_.find(fullPath);
    if (it == chunks_.end()) {
        // Decoded from memory: the game files may lie in an archive.
        Mix_Chunk* chunk = nullptr;
        auto data = FileUtils::readFile(fullPath);
        if (!data) {
            *error = "cannot be read";
        } else if (data->size() > static_cast<size_t>(INT_MAX)) {
            *error = "too large";
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
            chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!chunk) *error = std::string("cannot be decoded: ") + Mix_GetError();
        }
        // A failure is stored as null, so the file is not tried again; later calls give the
        // general message below.
        it = chunks_.emplace(fullPath, chunk).first;
    }
    if (!it->second) {
        if (error->empty()) *error = "cannot be decoded";
        return false;
    }
    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel < 0) {
        // Every channel busy: the oldest effect makes room.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, it->second, 0);
        }
    }
    if (channel < 0 || channel >= kChannels) {
        *error = std::string("no channel: ") + Mix_GetError();
        return false;
    }
    // Plain playback: full gain, centred.
    Mix_UnregisterAllEffects(channel);
    Mix_Volume(channel, MIX_MAX_VOLUME);
    // The channel's former id keeps its entry in channelOf_. If effect 9 takes channel 3 from
    // effect 5, both map to 3, but idOnChannel_[3] is 9, so halting 5 leaves 9 playing.
    idOnChannel_[channel] = id;
    channelOf_[id] = channel;
    return true;
}

void SdlAudio::haltEffect(int id) {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end()) return;
    if (idOnChannel_[it->second] == id) {
        Mix_HaltChannel(it->second);
        idOnChannel_[it->second] = 0;
    }
    channelOf_.erase(it);
}

void SdlAudio::holdOutput(bool hold) {
    if (hold) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

// Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90, not 89.
void SdlAudio::applyMusicVolume(float volume) { Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f)); }

bool SdlAudio::isStillPlaying(int id) {
    auto it = channelOf_.find(id);
    if (it == channelOf_.end()) return false;
    bool playing = idOnChannel_[it->second] == id && Mix_Playing(it->second);
    // Asking also clears out the entry of an effect that has ended or lost its channel.
    if (!playing) channelOf_.erase(it);
    return playing;
}

}  // namespace engine
