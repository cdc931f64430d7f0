#pragma once
// The economy as the rest of the game meets it: the reward builder, the player's items, hearts
// and infinite items.

#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"

namespace Economy {

// The level tools and the tests play without a start state: this makes the item manager, the
// reward builder and, when none exists, a loaded countdown store over the current preference
// store, and sets the hearts back to a fresh run. What it made before is dropped first; managers
// the game application made are left alone.
void ResetRunState();
// Drops what ResetRunState made (before a start state makes its own managers).
void DropRunState();

// Registers the store purchase facade with the platform layer's start, frame and reset: the
// start makes the facade with the shop's, the subscription's and the piggy bank's grants and
// loads it, the frame steps it, the reset drops it. The application runs it before the layer
// starts, and so does every program and test that starts the layer with a store.
void RegisterWithPlugin();

// The per-frame work of the economy in the game's order: items, then hearts (once loaded).
void Update();
// Writes the pending saves of the items and the countdowns now (pause, quit, write batches).
void WritePendingSaves();

}  // namespace Economy
