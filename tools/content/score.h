// The music score: instruments, sections of notes and their arrangement, read from the score
// recipe into a flat list of timed notes for the synthesizer.
#pragma once

#include <string>
#include <vector>

// The sounds the synthesizer can make.
enum class Sound { Pad, Bell, Pluck, Bass, Shaker };

// One instrument of the score: a sound with its loudness and stereo place.
struct Instrument {
    std::string name;
    Sound sound = Sound::Pad;
    double volume = 0.2;
    double pan = 0.0;
};

// One note: when it starts and how long it is held, in beats from the loop's start.
struct NoteEvent {
    int instrument = 0;
    double start = 0;
    double length = 0;
    int pitch = -1; // MIDI note number (60 = middle C); -1 for an unpitched hit
};

// The whole loop.
struct Score {
    double tempo = 90;
    int beats_per_bar = 4;
    double total_beats = 0;
    std::vector<Instrument> instruments;
    std::vector<NoteEvent> notes;
};

// The score recipe; throws ContentError naming the line of a mistake (bad note, a bar that does
// not add up, sections of unequal length, an unknown instrument or section).
Score read_score(const std::string& path);
// The MIDI note number of a pitch word such as "C4", "F#3" or "Bb2"; -1 when it is not one.
int pitch_number(const std::string& word);
