#include "platform/ui/shaping_tables.h"

#include <QByteArray>

#include <cstdint>

namespace ui {

namespace {

// A table that ends before an offset it names, or holds what no version of the format does.
struct DamagedTable {};

// Big-endian fields at byte offsets, bounds checked.
class TableReader {
public:
    explicit TableReader(const QByteArray& data) : data_(data) {}

    uint16_t u16(int64_t at) const {
        check(at, 2);
        return uint16_t(byte(at) << 8 | byte(at + 1));
    }
    uint32_t u32(int64_t at) const { return uint32_t(u16(at)) << 16 | u16(at + 2); }

private:
    void check(int64_t at, int64_t size) const {
        if (at < 0 || at + size > data_.size()) {
            throw DamagedTable{};
        }
    }
    unsigned byte(int64_t at) const { return uchar(data_[qsizetype(at)]); }

    const QByteArray& data_;
};

constexpr uint32_t tag(const char (&name)[5]) {
    return uint32_t(uchar(name[0])) << 24 | uint32_t(uchar(name[1])) << 16 |
           uint32_t(uchar(name[2])) << 8 | uint32_t(uchar(name[3]));
}

// Features shaping leaves off for the canvas's text: kerning, turned off with the font, and
// the fractions, applied only to the digits around a fraction slash.
bool leftOff(uint32_t feature) {
    return feature == tag("kern") || feature == tag("frac") || feature == tag("numr") ||
           feature == tag("dnom");
}

void markGlyph(uint32_t glyph, GlyphSet& glyphs) {
    if (glyph >= glyphs.size()) {
        glyphs.resize(glyph + 1);
    }
    glyphs[glyph] = true;
}

void addCoverage(const TableReader& table, int64_t at, GlyphSet& glyphs) {
    const uint16_t format = table.u16(at);
    if (format != 1 && format != 2) {
        throw DamagedTable{};
    }
    const uint16_t count = table.u16(at + 2);
    for (int i = 0; i < count; ++i) {
        if (format == 1) {
            markGlyph(table.u16(at + 4 + 2 * i), glyphs);
        } else {
            const int64_t range = at + 4 + 6 * i;
            for (uint32_t glyph = table.u16(range); glyph <= table.u16(range + 2); ++glyph) {
                markGlyph(glyph, glyphs);
            }
        }
    }
}

enum class Layout { Substitution, Positioning };

struct LookupTypes {
    uint16_t context;
    uint16_t chainedContext;
    uint16_t extension;
    uint16_t last;
};

constexpr LookupTypes typesOf(Layout layout) {
    return layout == Layout::Substitution ? LookupTypes{5, 6, 7, 8} : LookupTypes{7, 8, 9, 9};
}

// A lookup applies only where the glyph under it is in its subtable's first coverage: that
// of its input's first glyph, or of the marks it places.
void addFirstCoverage(const TableReader& table, Layout layout, uint16_t type, int64_t at,
                      GlyphSet& glyphs) {
    const LookupTypes types = typesOf(layout);
    if (type == types.extension) {
        type = table.u16(at + 2);
        at += table.u32(at + 4);
        if (type == types.extension) {
            throw DamagedTable{};
        }
    }
    if (type == 0 || type > types.last) {
        throw DamagedTable{};
    }
    const uint16_t format = table.u16(at);
    if (format == 3 && type == types.context) {
        if (table.u16(at + 2) > 0) {
            addCoverage(table, at + table.u16(at + 6), glyphs);
        }
    } else if (format == 3 && type == types.chainedContext) {
        const int64_t input = at + 4 + 2 * int64_t(table.u16(at + 2));
        if (table.u16(input) > 0) {
            addCoverage(table, at + table.u16(input + 2), glyphs);
        }
    } else if (format == 1 || format == 2) {
        addCoverage(table, at + table.u16(at + 2), glyphs);
    } else {
        throw DamagedTable{};
    }
}

void addLookupGlyphs(const QByteArray& data, Layout layout, GlyphSet& glyphs) {
    if (data.isEmpty()) {
        return;
    }
    const TableReader table(data);
    if (table.u16(0) != 1) {
        throw DamagedTable{};
    }
    const int64_t featureList = table.u16(6);
    const int64_t lookupList = table.u16(8);
    // Variations put other lookups under a feature's tag: then no lookup is left out.
    const bool variations = table.u16(2) >= 1 && table.u32(10) != 0;
    const uint16_t lookupCount = table.u16(lookupList);

    enum class NamedBy : uint8_t { None, OnlyFeaturesLeftOff, AFeatureApplied };
    std::vector<NamedBy> namedBy(lookupCount, NamedBy::None);
    const uint16_t featureCount = table.u16(featureList);
    for (int i = 0; i < featureCount; ++i) {
        const int64_t record = featureList + 2 + 6 * i;
        const bool off = !variations && leftOff(table.u32(record));
        const int64_t feature = featureList + table.u16(record + 4);
        const uint16_t indexCount = table.u16(feature + 2);
        for (int j = 0; j < indexCount; ++j) {
            const uint16_t lookup = table.u16(feature + 4 + 2 * j);
            if (lookup >= lookupCount) {
                throw DamagedTable{};
            }
            if (!off) {
                namedBy[lookup] = NamedBy::AFeatureApplied;
            } else if (namedBy[lookup] == NamedBy::None) {
                namedBy[lookup] = NamedBy::OnlyFeaturesLeftOff;
            }
        }
    }
    // A lookup no feature names may still be called from another's context: it counts.
    for (int i = 0; i < lookupCount; ++i) {
        if (namedBy[size_t(i)] == NamedBy::OnlyFeaturesLeftOff) {
            continue;
        }
        const int64_t lookup = lookupList + table.u16(lookupList + 2 + 2 * i);
        const uint16_t type = table.u16(lookup);
        const uint16_t subtableCount = table.u16(lookup + 4);
        for (int s = 0; s < subtableCount; ++s) {
            const int64_t subtable = lookup + table.u16(lookup + 6 + 2 * s);
            addFirstCoverage(table, layout, type, subtable, glyphs);
        }
    }
}

// Shaping takes the advance of a glyph its definition table classes as a mark.
void addMarkGlyphs(const QByteArray& data, GlyphSet& glyphs) {
    if (data.isEmpty()) {
        return;
    }
    constexpr uint16_t markClass = 3;
    const TableReader table(data);
    const uint16_t classes = table.u16(4);
    if (classes == 0) {
        return;
    }
    const int64_t at = classes;
    const uint16_t format = table.u16(at);
    if (format == 1) {
        const uint16_t first = table.u16(at + 2);
        const uint16_t count = table.u16(at + 4);
        for (int i = 0; i < count; ++i) {
            if (table.u16(at + 6 + 2 * i) == markClass) {
                markGlyph(uint32_t(first) + uint32_t(i), glyphs);
            }
        }
    } else if (format == 2) {
        const uint16_t count = table.u16(at + 2);
        for (int i = 0; i < count; ++i) {
            const int64_t range = at + 4 + 6 * i;
            if (table.u16(range + 4) == markClass) {
                for (uint32_t glyph = table.u16(range); glyph <= table.u16(range + 2); ++glyph) {
                    markGlyph(glyph, glyphs);
                }
            }
        }
    } else {
        throw DamagedTable{};
    }
}

} // namespace

std::optional<GlyphSet> glyphsShapingMayChange(const LayoutTables& tables) {
    try {
        GlyphSet glyphs;
        addLookupGlyphs(tables.substitutions, Layout::Substitution, glyphs);
        addLookupGlyphs(tables.positions, Layout::Positioning, glyphs);
        addMarkGlyphs(tables.definitions, glyphs);
        return glyphs;
    } catch (const DamagedTable&) {
        return std::nullopt;
    }
}

std::optional<GlyphSet> glyphsShapingMayChange(const QRawFont& font) {
    for (const char* appleTable : {"morx", "mort", "kerx", "trak"}) {
        if (!font.fontTable(appleTable).isEmpty()) {
            return std::nullopt;
        }
    }
    return glyphsShapingMayChange(
        LayoutTables{font.fontTable("GSUB"), font.fontTable("GPOS"), font.fontTable("GDEF")});
}

} // namespace ui
