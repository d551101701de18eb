// Reading the score recipe.
#include "tools/content/score.h"

#include "tools/content/recipe.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Per-section state while the recipe is read, keyed by instrument index into score.instruments. An
// instrument gets entries in length and bar_start only once a line names it in this section, so
// length.count tells whether that instrument already has its line here.
struct Section {
    std::map<int, std::vector<NoteEvent>> notes; // per instrument, starts relative to the section
    std::map<int, double> length;                // beats written per instrument
    // Set to the running position each time a "|" closes a bar, so the next bar's sum is measured
    // from here.
    std::map<int, double> bar_start;             // beat where the current bar of the line began
};

// Beat sums are doubles, so decimal lengths such as three notes of 0.1 need not add up exactly;
// every length and bar comparison allows this slack.
constexpr double beat_tolerance = 1e-6;

} // namespace

// Splits the word into letter, optional single accidental and octave, then computes (octave + 1) *
// 12 + semitone. For "C4" that is 5 * 12 + 0 = 60, for "F#3" 4 * 12 + 6 = 54, and for "Bb2" 3 * 12
// + 10 = 46. Octaves 0 to 8 with the accidental give results from 11 ("Cb0") to 120 ("B#8").
int pitch_number(const std::string& word) {
    // Indexed by letter minus 'A'; each value is the semitone above C.
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // The two-character minimum also guarantees that word[1] exists for the accidental test below.
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return -1;
    int pitch = steps[word[0] - 'A'];
    size_t i = 1;
    if (word[i] == '#')
        ++pitch, ++i;
    else if (word[i] == 'b')
        --pitch, ++i;
    // An accidental with no octave after it, such as "C#", is rejected here.
    if (i >= word.size()) return -1;
    char* end = nullptr;
    const long octave = std::strtol(word.c_str() + i, &end, 10);
    // strtol must consume everything after the accidental, so "C4x" or "C45" fail.
    if (*end != '\0' || octave < 0 || octave > 8) return -1;
    return int((octave + 1) * 12 + pitch);
}

// Reads the recipe top to bottom. Global lines set tempo and bar size, instrument lines append
// instruments, section lines open a named section, and any other line adds notes to the current
// section. A line that starts with an instrument's name begins that instrument's line; following
// lines without a name continue it. After reading, each name in the arrangement is laid end to
// end, with note starts shifted by the beats already placed. A section may be arranged more than
// once.
Score read_score(const std::string& path) {
    Score score;
    std::map<std::string, Section> sections;
    std::vector<std::string> arrangement;
    std::string current_section;
    // Index of the instrument whose line continuation lines extend; -1 until a named line appears
    // in the current section.
    int current_instrument = -1;
    // Linear search by name; returns the instrument's index, or -1 when none matches.
    auto find_instrument = [&](const std::string& name) {
        for (size_t i = 0; i < score.instruments.size(); ++i)
            if (score.instruments[i].name == name) return int(i);
        return -1;
    };
    for (const RecipeLine& line : read_recipe(path)) {
        const std::string& what = line.words[0];
        if (what == "tempo") {
            score.tempo = number_word(line, 1);
            if (score.tempo < 30 || score.tempo > 300)
                throw recipe_error(line, "the tempo must be from 30 to 300");
        } else if (what == "beats") {
            score.beats_per_bar = integer_word(line, 1, 1, 16);
        } else if (what == "instrument") {
            if (line.words.size() != 5)
                throw recipe_error(line, "expected: instrument NAME SOUND VOLUME PAN");
            static const std::map<std::string, Sound> sounds = {{"pad", Sound::Pad},
                                                                {"bell", Sound::Bell},
                                                                {"pluck", Sound::Pluck},
                                                                {"bass", Sound::Bass},
                                                                {"shaker", Sound::Shaker}};
            const auto sound = sounds.find(line.words[2]);
            if (sound == sounds.end())
                throw recipe_error(line, "unknown sound \"" + line.words[2] +
                                             "\" (use pad, bell, pluck, bass, shaker)");
            // Names must be unique because note lines find their instrument by name and
            // find_instrument returns the first match.
            if (find_instrument(line.words[1]) >= 0)
                throw recipe_error(line, "the instrument is named twice");
            const double volume = number_word(line, 3), pan = number_word(line, 4);
            if (volume < 0 || volume > 1)
                throw recipe_error(line, "the volume must be from 0 to 1");
            if (pan < -1 || pan > 1) throw recipe_error(line, "the pan must be from -1 to 1");
            // The instrument's position in this vector becomes its index in sections and in
            // NoteEvent.instrument.
            score.instruments.push_back({line.words[1], sound->second, volume, pan});
        } else if (what == "section") {
            if (line.words.size() != 2) throw recipe_error(line, "expected: section NAME");
            current_section = line.words[1];
            if (sections.count(current_section))
                throw recipe_error(line, "the section is named twice");
            // Creates the empty section now so the duplicate check above and the arrange check
            // below both see it before it has notes.
            sections[current_section];
            // Reset so continuation lines cannot carry an instrument's line over from the previous
            // section.
            current_instrument = -1;
        } else if (what == "arrange") {
            // Each arrange line appends to the arrangement, and it may name only sections defined
            // above it.
            for (size_t i = 1; i < line.words.size(); ++i) {
                if (!sections.count(line.words[i]))
                    throw recipe_error(line, "unknown section \"" + line.words[i] + "\"");
                arrangement.push_back(line.words[i]);
            }
        } else {
            if (current_section.empty())
                throw recipe_error(line, "notes come before the first section");
            Section& section = sections[current_section];
            size_t first = 0;
            const int named = find_instrument(what);
            // A named line starts that instrument's line at beat 0. The name is skipped as a note
            // word by starting the loop below at 1.
            if (named >= 0) {
                current_instrument = named;
                first = 1;
                // A second named line would reset the position to 0 and lay new notes over the old
                // ones, so it is refused.
                if (section.length.count(named))
                    throw recipe_error(line, "the instrument has two lines in this section; "
                                             "continue on the next line without its name");
                section.length[named] = 0;
                section.bar_start[named] = 0;
            } else if (what.find(':') == std::string::npos && what != "|") {
                throw recipe_error(line, "unknown instrument or instruction \"" + what + "\"");
            }
            if (current_instrument < 0)
                throw recipe_error(line, "notes without an instrument name");
            // References into the maps, so positions written here persist for the next
            // continuation line; std::map keeps references valid across insertions.
            double& at = section.length[current_instrument];
            double& bar_start = section.bar_start[current_instrument];
            for (size_t i = first; i < line.words.size(); ++i) {
                const std::string& word = line.words[i];
                if (word == "|") {
                    // A bar mark needs exactly beats_per_bar beats since the previous mark. With 4
                    // beats per bar, at = 8 and bar_start = 4 passes; at = 7.5 is reported as
                    // holding 3.500000 beats.
                    if (std::fabs(at - bar_start - score.beats_per_bar) > beat_tolerance)
                        throw recipe_error(
                            line, "a bar of " + score.instruments[current_instrument].name +
                                      " holds " + std::to_string(at - bar_start) + " beats, not " +
                                      std::to_string(score.beats_per_bar));
                    bar_start = at;
                    continue;
                }
                const size_t colon = word.find(':');
                if (colon == std::string::npos)
                    throw recipe_error(line, "\"" + word + "\" is not PITCH:BEATS");
                char* end = nullptr;
                const std::string beats_text = word.substr(colon + 1);
                const double beats = std::strtod(beats_text.c_str(), &end);
                // Lengths must lie in (0, 64]. Writing !(beats > 0) also rejects NaN, and the
                // empty check catches "C4:".
                if (beats_text.empty() || *end != '\0' || !(beats > 0) || beats > 64)
                    throw recipe_error(line,
                                       "\"" + word + "\" has no length in beats after the colon");
                const std::string pitches = word.substr(0, colon);
                // "x" is an unpitched hit with pitch -1. "r" is a rest that adds no note, but it
                // still advances the position below.
                if (pitches == "x") {
                    section.notes[current_instrument].push_back(
                        {current_instrument, at, beats, -1});
                } else if (pitches != "r") {
                    size_t p = 0;
                    // Splits a chord on '+', giving each pitch its own note with the same start
                    // and length, so "C4+E4+G4:2" makes three notes. The loop ends when p passes
                    // the end (size + 1). A trailing or doubled '+' leaves an empty piece that
                    // pitch_number rejects.
                    while (p <= pitches.size()) {
                        size_t plus = pitches.find('+', p);
                        if (plus == std::string::npos) plus = pitches.size();
                        const int pitch = pitch_number(pitches.substr(p, plus - p));
                        if (pitch < 0)
                            throw recipe_error(line,
                                               "\"" + pitches.substr(p, plus - p) +
                                                   "\" is not a pitch such as C4, F#3 or Bb2");
                        section.notes[current_instrument].push_back(
                            {current_instrument, at, beats, pitch});
                        p = plus + 1;
                    }
                }
                // Rests, hits and notes all move the position forward by their length.
                at += beats;
            }
        }
    }
    if (arrangement.empty()) throw ContentError(path + ": the score has no arrange line");
    for (const std::string& name : arrangement) {
        // Every arranged name was checked against sections when its arrange line was read.
        const Section& section = sections[name];
        double length = -1;
        // All lines of a section must end at the same beat; the first instrument sets the
        // reference. The last bar must also be full: the line either ends on a bar mark (length ==
        // bar_start) or ends exactly one unclosed bar later. With 4 beats per bar, length 8 passes
        // with bar_start 8 or 4, but fails with bar_start 6.
        for (const auto& [instrument, beats] : section.length) {
            if (length >= 0 && std::fabs(beats - length) > beat_tolerance)
                throw ContentError(path + ": in section " + name +
                                   " the instruments' lines differ in length");
            length = beats;
            if (std::fabs(beats - section.bar_start.at(instrument)) > beat_tolerance &&
                std::fabs(beats - section.bar_start.at(instrument) - score.beats_per_bar) >
                    beat_tolerance)
                throw ContentError(path + ": in section " + name + " the last bar of " +
                                   score.instruments[instrument].name + " is not full");
        }
        // length stays -1 when no instrument wrote a line, and is 0 when lines were named but hold
        // no notes.
        if (length <= 0) throw ContentError(path + ": section " + name + " has no notes");
        // Notes are copied and shifted by the beats already arranged. They are grouped by section,
        // then by instrument index, so score.notes is not sorted by start time.
        for (const auto& [instrument, notes] : section.notes)
            for (NoteEvent note : notes) {
                note.start += score.total_beats;
                score.notes.push_back(note);
            }
        // The running total is both the next section's offset and, at the end, the loop's length.
        score.total_beats += length;
    }
    return score;
}
