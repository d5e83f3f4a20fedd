#include "platform/core/cp1251.h"
#include "platform/core/unicode.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace {

using platform::codePointToCp1251;
using platform::cp1251ToCodePoint;
using platform::cp1251ToUtf8;
using platform::utf8ToCp1251;
using platform::utf8ToCp1251Lossy;

constexpr unsigned char kUndefinedByte = 0x98;

// The C library's own converter, as a second opinion on a table that was typed in.
class CLibraryConverter {
public:
    CLibraryConverter() : converter_(iconv_open("UTF-8", "CP1251")) {}
    ~CLibraryConverter() {
        if (isOpen()) {
            iconv_close(converter_);
        }
    }
    bool isOpen() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    // Empty when the C library finds no character for the byte.
    std::string toUtf8(unsigned char byte) const {
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* inPointer = in;
        char* outPointer = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        if (iconv(converter_, &inPointer, &inLeft, &outPointer, &outLeft) ==
            static_cast<size_t>(-1)) {
            return {};
        }
        return std::string(out, outPointer);
    }

private:
    iconv_t converter_;
};

TEST(Cp1251Test, EveryDefinedByteRoundTripsAndMatchesTheCLibrary) {
    const CLibraryConverter reference;
    ASSERT_TRUE(reference.isOpen()) << "the C library has no code page 1251 converter";
    std::string allBytes;
    for (int byte = 1; byte < 256; ++byte) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == kUndefinedByte) {
            continue;
        }
        allBytes.push_back(static_cast<char>(value));
        const auto codePoint = cp1251ToCodePoint(value);
        ASSERT_TRUE(codePoint) << "byte " << byte;
        EXPECT_EQ(codePointToCp1251(*codePoint), value) << "byte " << byte;

        std::string utf8;
        platform::appendUtf8(utf8, *codePoint);
        EXPECT_EQ(cp1251ToUtf8(std::string(1, static_cast<char>(value))), utf8);
        EXPECT_EQ(utf8, reference.toUtf8(value)) << "byte " << byte;
    }
    const std::string utf8 = cp1251ToUtf8(allBytes);
    EXPECT_TRUE(platform::isValidUtf8(utf8));
    EXPECT_EQ(utf8ToCp1251(utf8), allBytes);
}

TEST(Cp1251Test, KnownCharactersSitWhereTheCodePagePutsThem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"А", "\xC0"},
        {"я", "\xFF"},
        {"Ё", "\xA8"},
        {"ё", "\xB8"},
        {"№", "\xB9"},
        {"«", "\xAB"},
        {"»", "\xBB"},
        {"—", "\x97"},
        {"–", "\x96"},
        {"€", "\x88"},
        {"Ґ", "\xA5"},
        {"ї", "\xBF"},
        {"\u00A0", "\xA0"},
        {"Номер", "\xCD\xEE\xEC\xE5\xF0"},
        {"ascii 1=2", "ascii 1=2"},
    };
    for (const auto& [utf8, bytes] : cases) {
        EXPECT_EQ(utf8ToCp1251(utf8), bytes) << utf8;
        EXPECT_EQ(cp1251ToUtf8(bytes), utf8) << utf8;
    }
}

TEST(Cp1251Test, UndefinedByteDecodesAsReplacementAndNothingEncodesToIt) {
    EXPECT_FALSE(cp1251ToCodePoint(kUndefinedByte));
    EXPECT_EQ(cp1251ToUtf8("a\x98z"), "a\uFFFDz");
    EXPECT_FALSE(codePointToCp1251(0x98));
    EXPECT_FALSE(codePointToCp1251(platform::kReplacementCharacter));
}

TEST(Cp1251Test, CharactersWithoutAFormAreReportedOrMarked) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ä", "?"},           // Latin-1 letter the code page lacks
        {"日本", "??"},       // one mark per character, not per byte
        {"Ж😀ж", "\xC6?\xE6"}, // four-byte character between two that encode
        {"\u0098", "?"},      // the control character at the undefined byte
        {"x\u0462y", "x?y"},  // old Cyrillic yat
    };
    for (const auto& [utf8, lossy] : cases) {
        EXPECT_FALSE(utf8ToCp1251(utf8)) << utf8;
        EXPECT_EQ(utf8ToCp1251Lossy(utf8), lossy) << utf8;
    }
}

TEST(Cp1251Test, MalformedUtf8IsRefusedWithoutReadingPastTheEnd) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xD0", "?"},                // lead byte with nothing after it
        {"a\xE2\x82", "a??"},         // three-byte sequence cut short
        {"\x80z", "?z"},              // stray continuation byte
        {"\xC0\x80", "??"},           // overlong NUL
        {"\xED\xA0\x80", "???"},      // surrogate
        {"\xF4\x90\x80\x80", "????"}, // past U+10FFFF
        {"\xD0\x41", "?A"},           // lead byte followed by ASCII
    };
    for (const auto& [bytes, lossy] : cases) {
        EXPECT_FALSE(utf8ToCp1251(bytes));
        EXPECT_EQ(utf8ToCp1251Lossy(bytes), lossy);
    }

    // The view ends inside "Ж": the second byte lies in memory right after it and
    // must not be taken.
    const std::string buffer = "\xD0\x96";
    const std::string_view cut(buffer.data(), 1);
    EXPECT_FALSE(platform::isValidUtf8(cut));
    EXPECT_EQ(utf8ToCp1251Lossy(cut), "?");
    std::size_t position = 0;
    EXPECT_FALSE(platform::decodeUtf8(cut, position));
    EXPECT_EQ(position, 1u);
}

TEST(Utf16LeTest, RoundTripsCyrillicAndCharactersBeyondTheBasicPlane) {
    const std::string text = "Канал 0=Ёё №1 😀";
    const std::string bytes = platform::utf8ToUtf16Le(text);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x1A\x04\x30\x04", 4));             // К а
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x3D\xD8\x00\xDE", 4)); // 😀 as a pair
    EXPECT_EQ(platform::utf16LeToUtf8(bytes), text);
}

TEST(Utf16LeTest, BrokenUnitsBecomeReplacementCharacters) {
    EXPECT_EQ(platform::utf16LeToUtf8(std::string("\x3D\xD8\x41\x00", 4)), "\uFFFDA");
    EXPECT_EQ(platform::utf16LeToUtf8(std::string("\x00\xDE", 2)), "\uFFFD");
    EXPECT_EQ(platform::utf16LeToUtf8(std::string("\x41\x00\x42", 3)), "A\uFFFD");
    EXPECT_EQ(platform::utf8ToUtf16Le("\xFF"), std::string("\xFD\xFF", 2));
}

} // namespace
