#include "platform/ui/shaping_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Layout tables written field by field, as small as the reader allows, each with the one
// lookup or feature a case is about.
namespace ui {
namespace {

class Bytes {
public:
    Bytes& u16(uint32_t value) {
        data_.append(char(value >> 8 & 0xFF)).append(char(value & 0xFF));
        return *this;
    }
    Bytes& u32(uint32_t value) { return u16(value >> 16).u16(value & 0xFFFF); }
    Bytes& tag(const char* name) {
        data_.append(name, 4);
        return *this;
    }
    Bytes& bytes(const QByteArray& more) {
        data_.append(more);
        return *this;
    }
    int size() const { return int(data_.size()); }
    operator QByteArray() const { return data_; } // NOLINT: written where a table goes

private:
    QByteArray data_;
};

QByteArray coverage(std::initializer_list<uint16_t> glyphs) {
    Bytes table;
    table.u16(1).u16(uint32_t(glyphs.size()));
    for (const uint16_t glyph : glyphs) {
        table.u16(glyph);
    }
    return table;
}

QByteArray coverageRange(uint16_t first, uint16_t last) {
    return Bytes().u16(2).u16(1).u16(first).u16(last).u16(0);
}

// A subtable of the formats whose coverage follows the format: a single substitution, a
// ligature substitution, a pair or single positioning.
QByteArray coveredSubtable(const QByteArray& covered) {
    return Bytes().u16(1).u16(6).u16(0).bytes(covered);
}

QByteArray extension(uint16_t type, const QByteArray& subtable) {
    return Bytes().u16(1).u16(type).u32(8).bytes(subtable);
}

// A chained context of format 3: one glyph before, one glyph of input.
QByteArray chainedContext(const QByteArray& before, const QByteArray& input) {
    const int header = 14;
    return Bytes()
        .u16(3)
        .u16(1)
        .u16(header)
        .u16(1)
        .u16(uint32_t(header + before.size()))
        .u16(0)
        .u16(0)
        .bytes(before)
        .bytes(input);
}

// A mark placed on a base: the marks' coverage, then the bases'.
QByteArray markOnBase(const QByteArray& marks, const QByteArray& bases) {
    const int header = 12;
    return Bytes()
        .u16(1)
        .u16(header)
        .u16(uint32_t(header + marks.size()))
        .u16(0)
        .u16(0)
        .u16(0)
        .bytes(marks)
        .bytes(bases);
}

struct Lookup {
    uint16_t type;
    QByteArray subtable;
};

struct Feature {
    const char* tag;
    std::vector<uint16_t> lookups;
};

QByteArray layoutTable(const std::vector<Feature>& features, const std::vector<Lookup>& lookups,
                       bool variations = false) {
    Bytes featureList;
    featureList.u16(uint32_t(features.size()));
    Bytes featureTables;
    const int featureRecords = 2 + 6 * int(features.size());
    for (const Feature& feature : features) {
        featureList.tag(feature.tag).u16(uint32_t(featureRecords + featureTables.size()));
        featureTables.u16(0).u16(uint32_t(feature.lookups.size()));
        for (const uint16_t lookup : feature.lookups) {
            featureTables.u16(lookup);
        }
    }
    featureList.bytes(featureTables);

    Bytes lookupList;
    lookupList.u16(uint32_t(lookups.size()));
    Bytes lookupTables;
    const int lookupOffsets = 2 + 2 * int(lookups.size());
    for (const Lookup& lookup : lookups) {
        lookupList.u16(uint32_t(lookupOffsets + lookupTables.size()));
        lookupTables.u16(lookup.type).u16(0).u16(1).u16(8).bytes(lookup.subtable);
    }
    lookupList.bytes(lookupTables);

    const int header = variations ? 14 : 10;
    const int scriptList = header;
    const int featureListAt = scriptList + 2;
    Bytes table;
    table.u16(1).u16(variations ? 1 : 0).u16(uint32_t(scriptList)).u16(uint32_t(featureListAt));
    table.u16(uint32_t(featureListAt + featureList.size()));
    if (variations) {
        // Where the variations are is all the reader asks.
        table.u32(uint32_t(featureListAt));
    }
    return table.u16(0).bytes(featureList).bytes(lookupList);
}

struct ClassRange {
    uint16_t first;
    uint16_t last;
    uint16_t glyphClass;
};

// Definitions holding only the glyphs' classes.
QByteArray glyphClasses(std::initializer_list<ClassRange> ranges) {
    const int header = 12;
    Bytes table;
    table.u16(1).u16(0).u16(header).u16(0).u16(0).u16(0);
    table.u16(2).u16(uint32_t(ranges.size()));
    for (const ClassRange& range : ranges) {
        table.u16(range.first).u16(range.last).u16(range.glyphClass);
    }
    return table;
}

LayoutTables substitutions(const QByteArray& table) {
    LayoutTables tables;
    tables.substitutions = table;
    return tables;
}

LayoutTables positions(const QByteArray& table) {
    LayoutTables tables;
    tables.positions = table;
    return tables;
}

LayoutTables definitions(const QByteArray& table) {
    LayoutTables tables;
    tables.definitions = table;
    return tables;
}

std::vector<int> changed(const std::optional<GlyphSet>& glyphs) {
    std::vector<int> indexes;
    for (size_t glyph = 0; glyphs && glyph < glyphs->size(); ++glyph) {
        if ((*glyphs)[glyph]) {
            indexes.push_back(int(glyph));
        }
    }
    return indexes;
}

TEST(ShapingTables, TakeTheGlyphsWhereALookupMayStart) {
    using Glyphs = std::vector<int>;
    const QByteArray ligatures = coveredSubtable(coverage({5, 9}));
    struct Case {
        const char* what;
        LayoutTables tables;
        Glyphs expected;
    };
    const Case cases[] = {
        {"a ligature's first glyphs",
         substitutions(layoutTable({{"liga", {0}}}, {{4, ligatures}})),
         {5, 9}},
        {"left off: kerning and the fractions",
         substitutions(layoutTable(
             {{"kern", {0}}, {"frac", {1}}, {"numr", {1}}, {"dnom", {1}}},
             {{2, coveredSubtable(coverage({5}))}, {1, coveredSubtable(coverage({6}))}})),
         {}},
        {"a lookup both a feature left off and another name",
         substitutions(
             layoutTable({{"frac", {0}}, {"locl", {0}}}, {{1, coveredSubtable(coverage({7}))}})),
         {7}},
        {"a lookup no feature names, called from another's context",
         substitutions(layoutTable({}, {{1, coveredSubtable(coverageRange(3, 5))}})),
         {3, 4, 5}},
        {"variations may put any lookup under a kerning tag",
         substitutions(layoutTable({{"kern", {0}}}, {{2, coveredSubtable(coverage({8}))}}, true)),
         {8}},
        {"an extension's own subtable",
         substitutions(layoutTable({{"ccmp", {0}}},
                                   {{7, extension(1, coveredSubtable(coverageRange(10, 12)))}})),
         {10, 11, 12}},
        {"a chained context's input, not what comes before it",
         substitutions(
             layoutTable({{"calt", {0}}}, {{6, chainedContext(coverage({20}), coverage({21}))}})),
         {21}},
        {"positioning: a mark placed, not its base",
         positions(layoutTable({{"mark", {0}}}, {{4, markOnBase(coverage({30}), coverage({31}))}})),
         {30}},
        {"positioning's extension and chained context",
         positions(layoutTable(
             {{"dist", {0}}}, {{9, extension(8, chainedContext(coverage({40}), coverage({41})))}})),
         {41}},
        {"the glyphs the definitions class as marks",
         definitions(glyphClasses({{50, 52, 3}, {53, 54, 1}})),
         {50, 51, 52}},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(changed(glyphsShapingMayChange(each.tables)), each.expected) << each.what;
    }
}

// A damaged face is drawn by shaping, whatever it holds: no read beyond a table's end.
TEST(ShapingTables, AnswerNothingForADamagedTable) {
    const QByteArray whole = layoutTable({{"liga", {0}}}, {{4, coveredSubtable(coverage({5}))}});
    ASSERT_TRUE(glyphsShapingMayChange(substitutions(whole)));
    struct Case {
        const char* what;
        QByteArray table;
    };
    const Case cases[] = {
        {"cut short", whole.left(whole.size() - 1)},
        {"cut in the header", whole.left(5)},
        {"a version not known", QByteArray(whole).replace(0, 2, QByteArray(Bytes().u16(2)))},
        {"a feature naming a lookup not there",
         layoutTable({{"liga", {1}}}, {{4, coveredSubtable(coverage({5}))}})},
        {"a coverage of an unknown format",
         layoutTable({{"liga", {0}}}, {{4, coveredSubtable(Bytes().u16(3).u16(0))}})},
        {"a lookup of an unknown type",
         layoutTable({{"liga", {0}}}, {{10, coveredSubtable(coverage({5}))}})},
        {"an extension of an extension",
         layoutTable({{"liga", {0}}}, {{7, extension(7, coveredSubtable(coverage({5})))}})},
    };
    for (const Case& each : cases) {
        EXPECT_FALSE(glyphsShapingMayChange(substitutions(each.table))) << each.what;
    }
    // Positioning's extension is of its own type.
    EXPECT_FALSE(glyphsShapingMayChange(positions(
        layoutTable({{"mark", {0}}}, {{9, extension(9, coveredSubtable(coverage({5})))}}))));
    // Definitions whose classes lie beyond their end.
    EXPECT_FALSE(glyphsShapingMayChange(definitions(Bytes().u16(1).u16(0).u16(12))));
}

} // namespace
} // namespace ui
