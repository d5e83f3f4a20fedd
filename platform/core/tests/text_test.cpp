/*
 * Checks the UTF-8 text helpers. equalsIgnoringCase folds Latin and Cyrillic case, including the
 * extra Cyrillic letters, while Е and Ё, and Latin–Cyrillic look-alikes, stay distinct. foldCase
 * leaves invalid bytes unchanged, and trimBlanks strips surrounding whitespace and controls.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::equalsIgnoringCase;

TEST(TextTest, NamesMatchWithoutCaseInLatinAndCyrillic) {
    const std::vector<std::pair<std::string, std::string>> same = {
        {"Frequency", "FREQUENCY"},
        {"Канал 0", "КАНАЛ 0"},
        {"ёлка", "ЁЛКА"},
        {"Ёмкость", "ёМКОСТЬ"},
        {"Коэфф. уменьшения спектра дБ, кратно 6", "коэфф. УМЕНЬШЕНИЯ спектра ДБ, КРАТНО 6"},
        {"Ґ Ї Є І Ў Ђ Џ", "ґ ї є і ў ђ џ"},
    };
    for (const auto& [a, b] : same) {
        EXPECT_TRUE(equalsIgnoringCase(a, b)) << a << " / " << b;
    }
    // Е and Ё are different letters; so are a Latin and a Cyrillic look-alike.
    EXPECT_FALSE(equalsIgnoringCase("Ёлка", "Елка"));
    EXPECT_FALSE(equalsIgnoringCase("A", "А"));
    EXPECT_FALSE(equalsIgnoringCase("Канал 0", "Канал 1"));
}

TEST(TextTest, MalformedBytesPassThroughCaseFolding) {
    // Only A and Б change; the two bytes that do not form valid UTF-8 come out exactly as they
    // went in.
    EXPECT_EQ(platform::foldCase("A\xD0Б\xFF"), "a\xD0б\xFF");
}

TEST(TextTest, TrimRemovesBlanksAndControlsButNotLetters) {
    EXPECT_EQ(platform::trimBlanks(" \t\r Номер поста \n"), "Номер поста");
    EXPECT_EQ(platform::trimBlanks("   "), "");
}

} // namespace
