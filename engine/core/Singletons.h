#pragma once
// The run-time singletons of the engine and the game, each listed while it lives: a singleton
// adds itself when it is created and takes itself off when it is destroyed. dropAll() ends
// them all, newest first, so that a new run in the same process (a re-created activity, the
// next test) builds every one afresh; only what is saved on disk carries over.
//
// Used from the engine's thread only.
namespace engine::singletons {

using DropFn = void (*)();

// `drop` destroys the singleton (its destroyInstance); called once per creation.
void created(DropFn drop);
// The singleton was destroyed by its own destroyInstance: no longer listed.
void dropped(DropFn drop);
// Destroys every listed singleton, newest first; one that a destructor creates again is
// destroyed in turn. The random generator then starts over, as in a new process: the game's
// draws must not depend on what an earlier run in the process drew.
void dropAll();
// How many are listed (tests).
int count();

}  // namespace engine::singletons
