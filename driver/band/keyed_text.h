#pragma once

#include <string>
#include <vector>

namespace band {

// One character as a keyed station sends it, in seconds from the start of its round
// (a character may end just after its round does: the space that closes it).
struct KeyedCharacter {
    double start;
    double end;
    char character; // code page 1251, as a decoder prints it
};

// What a Morse or teletype station keys over and over: a round of characters that
// repeats every `roundSeconds`, the first round starting at band time 0.
class KeyedText {
public:
    KeyedText() = default;
    KeyedText(std::vector<KeyedCharacter> characters, double roundSeconds);

    // The characters whose keying ended in (after, upTo] and began no earlier than
    // heardFrom: those a decoder listening since heardFrom has completed since `after`.
    std::string completedBetween(double after, double upTo, double heardFrom) const;

private:
    std::vector<KeyedCharacter> characters_;
    double roundSeconds_ = 0.0;
};

// Latin and Cyrillic letters of code page 1251 in upper case; other bytes unchanged.
// Neither Morse nor teletype knows case, so a decoder prints capitals.
char toUpperCp1251(char c);

} // namespace band
