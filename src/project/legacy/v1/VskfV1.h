#pragma once
/// Opens project files of format version 1 (".vskf"), which are never
/// written. Such a file holds one mat of designs as version-1 groups: the
/// reader builds them in the version-1 object model, converts them into
/// groups and shapes on one new page and scales that page from legacy units
/// (1/56 inch) into internal units.
///
/// One object reads one file; it borrows the document it reads into.

#include "project/Vskf.h"
#include "project/legacy/v1/CricutObject.h"

#include "model/path/PathNode.h"

#include <memory>
#include <vector>

/// Legacy units become internal units by this factor, as version-1 files
/// have always been opened (1000/583, not 96/56).
inline constexpr double kCricutToInternalUnits = 1.71526586620926;

/// What one `cricut_data` element holds while it is read.
class CQN_CricutDocument
{
public:
    CQN_CricutDocument() { Reset(); }
    /// Mat 12 x 6, no groups.
    void Reset();
    /// Accepts only 12 x 6, 12 x 12 and 24 x 12 inches; answers whether the pair is one of them.
    bool SetMatSize(int x, int y);
    [[nodiscard]] int GetMatSizeX() const { return matSizeX_; }
    [[nodiscard]] int GetMatSizeY() const { return matSizeY_; }
    [[nodiscard]] std::vector<std::unique_ptr<CQN_CricutObjectGroup>>& Groups() { return groups_; }
    [[nodiscard]] CricutChangeCounter& Changes() { return changes_; }
    /// The document's font record.
    [[nodiscard]] CQN_CricutFont& Font() { return font_; }

private:
    CricutChangeCounter changes_;
    CQN_CricutFont font_;
    int matSizeX_ = 12, matSizeY_ = 6;
    std::vector<std::unique_ptr<CQN_CricutObjectGroup>> groups_;
};

/// Reads the mat size and every `group_data` that yields a child; true.
bool ReadLegacyDocument(CQN_CricutDocument& record, const vskf::Element& element);

inline constexpr VskfVersionRow kVskfV1{
    .version = 1, .dataElement = "cricut_data", .pathElement = "path", .keys = {}};

class CQN_VeskVskfV1 final : public CQN_VeskVskf
{
public:
    CQN_VeskVskfV1() : CQN_VeskVskf(kVskfV1) {}

    /// True once a `cricut_data` element was read; false with `NotLoadable`
    /// for a file that is not XML or holds none.
    bool ReadDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned readFlags) override;
    /// Version 1 has no writer: false with `NoWritableFormat`, and no file is touched.
    bool WriteDocument(const CQN_FilePath& path, CQN_VeskDocument& document, unsigned writeFlags) override;
    /// One new page with the file's designs; the document keeps its mat.
    bool ReadDocumentData(CQN_VeskDocument& document, const vskf::Element& element) override;

    /// A version-1 `shape` read straight into a design object: its `outlines`,
    /// sized and placed in inches.
    bool ReadShape(CQN_VeskObject& object, CQN_XmlNode element) override;
    /// A version-1 `glyph` read straight into a design object, sized by its
    /// outline's share of the 1024-unit em box.
    bool ReadGlyph(CQN_VeskObjectGlyph& glyph, CQN_XmlNode element) override;
    /// A `path` of an `outlines` element: its `pt` elements, appended to the
    /// object's paths. Version-1 coordinates carry no offsets.
    CQN_VeskPath* ReadPath(CQN_VeskObject& object, CQN_XmlNode element, std::uint32_t listKey) override;
};
