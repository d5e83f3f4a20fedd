#include "platform/ui/shaping_tables.h"

#include <QByteArray>

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace ui {

namespace {

struct HbFaceRelease {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct HbSetRelease {
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using HbFace = std::unique_ptr<hb_face_t, HbFaceRelease>;
using HbSet = std::unique_ptr<hb_set_t, HbSetRelease>;

HbSet newHbSet() {
    return HbSet(hb_set_create());
}

QByteArray tableOf(const QRawFont& font, hb_tag_t tag) {
    const std::array<char, 5> name{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag),
                                   '\0'};
    return font.fontTable(name.data());
}

// The blob keeps its own copy of the table, so the face outlives nothing it reads.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* font) {
    auto* table = new QByteArray(tableOf(*static_cast<const QRawFont*>(font), tag));
    return hb_blob_create(table->constData(), unsigned(table->size()), HB_MEMORY_MODE_READONLY,
                          table, [](void* data) { delete static_cast<QByteArray*>(data); });
}

// A table the face holds that HarfBuzz's checks threw away is damaged; so are definitions
// without the glyphs' classes, which can then not tell the marks.
bool readWhole(const QRawFont& font, hb_face_t* face) {
    const auto held = [&font](hb_tag_t tag) { return !tableOf(font, tag).isEmpty(); };
    return bool(hb_ot_layout_has_substitution(face)) == held(HB_OT_TAG_GSUB) &&
           bool(hb_ot_layout_has_positioning(face)) == held(HB_OT_TAG_GPOS) &&
           bool(hb_ot_layout_has_glyph_classes(face)) == held(HB_OT_TAG_GDEF);
}

// Features shaping leaves off for the canvas's text: kerning, turned off with the font, and
// the fractions, applied only to the digits around a fraction slash.
constexpr std::array<hb_tag_t, 4> kFeaturesLeftOff{
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'),
    HB_TAG('d', 'n', 'o', 'm')};

bool leftOff(hb_tag_t feature) {
    for (const hb_tag_t each : kFeaturesLeftOff) {
        if (feature == each) {
            return true;
        }
    }
    return false;
}

// The lookups of a table that only features left off name; none in a face with variations,
// which may put other lookups under a feature's tag.
HbSet lookupsLeftOff(hb_face_t* face, hb_tag_t table) {
    HbSet left = newHbSet();
    if (hb_ot_var_has_data(face)) {
        return left;
    }
    std::array<hb_tag_t, kFeaturesLeftOff.size() + 1> off{};
    std::copy(kFeaturesLeftOff.begin(), kFeaturesLeftOff.end(), off.begin());
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, off.data(), left.get());

    std::vector<hb_tag_t> applied;
    unsigned count = hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_ot_layout_table_get_feature_tags(face, table, 0, &count, tags.data());
    for (const hb_tag_t tag : tags) {
        if (!leftOff(tag)) {
            applied.push_back(tag);
        }
    }
    applied.push_back(HB_TAG_NONE);
    HbSet named = newHbSet();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, applied.data(), named.get());
    hb_set_subtract(left.get(), named.get());
    return left;
}

// A lookup no feature names may still be called from another's context: it counts.
void addLookupInput(hb_face_t* face, hb_tag_t table, hb_set_t* glyphs) {
    const HbSet left = lookupsLeftOff(face, table);
    const unsigned lookups = hb_ot_layout_table_get_lookup_count(face, table);
    for (unsigned lookup = 0; lookup < lookups; ++lookup) {
        if (!hb_set_has(left.get(), lookup)) {
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, nullptr, glyphs, nullptr,
                                               nullptr);
        }
    }
}

} // namespace

std::optional<GlyphSet> glyphsShapingMayChange(const QRawFont& font) {
    const HbFace face(
        hb_face_create_for_tables(referenceTable, const_cast<QRawFont*>(&font), nullptr));
    if (hb_aat_layout_has_substitution(face.get()) || hb_aat_layout_has_positioning(face.get()) ||
        hb_aat_layout_has_tracking(face.get()) || !readWhole(font, face.get())) {
        return std::nullopt;
    }
    const HbSet changed = newHbSet();
    addLookupInput(face.get(), HB_OT_TAG_GSUB, changed.get());
    addLookupInput(face.get(), HB_OT_TAG_GPOS, changed.get());
    // Shaping takes the advance of a glyph its definition table classes as a mark.
    hb_ot_layout_get_glyphs_in_class(face.get(), HB_OT_LAYOUT_GLYPH_CLASS_MARK, changed.get());

    GlyphSet glyphs;
    if (!hb_set_is_empty(changed.get())) {
        glyphs.resize(hb_set_get_max(changed.get()) + 1);
    }
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(changed.get(), &glyph)) {
        glyphs[glyph] = true;
    }
    return glyphs;
}

} // namespace ui
