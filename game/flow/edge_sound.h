// The access mode's edge sound ("edge.wav" of the data pack), played in the game's mixer when a
// key can go no further or asks for something that is not available.
#pragma once

// Loads the sound from the data pack in use, once; false (and the game stays silent there,
// stderr says so once) when the pack has no such sound or there is no audio device.
bool load_edge_sound();
// Plays the sound from its start; nothing when it did not load.
void play_edge_sound();
// True while the sound plays.
bool edge_sound_playing();
