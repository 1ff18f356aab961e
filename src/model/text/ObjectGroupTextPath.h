#pragma once
#include "model/text/ObjectGroupText.h"

class CQN_VeskObjectPath;

/// A text laid along the path object named by its `guide_path` (text kind 2).
/// Glyphs read from a file wait in the pending list until the group path that
/// holds the text binds it to its guide.
class CQN_VeskObjectGroupTextPath : public CQN_VeskObjectGroupText
{
public:
    CQN_VeskObjectGroupTextPath();
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;

    /// Arc length along the guide, internal units, held by the guide's path
    /// object; negative values, and any value for a text without a guide,
    /// are refused. A change marks the text modified and lays it out again.
    bool SetStartOffset(double offset);
    [[nodiscard]] double GetStartOffset() const;
    /// Moves the pending glyphs into the text and lays them out on the path.
    void AttachPendingGlyphs();
    void ReadoptGlyphs() { AttachPendingGlyphs(); }
    /// Places every glyph along the guide from the start offset: each glyph's
    /// baseline centre on the guide, turned with the guide's tangent.
    void LayoutOnPath() override;
    /// The glyphs stand where the guide puts them on the mat, not in a frame.
    [[nodiscard]] bool KeepsChildFrame() const override { return false; }
    void Justify() override;
    void ApplyLineSpacing(int firstLine) override;
    [[nodiscard]] CQN_VeskObjectPath* GetGuide() const;

    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> pending_glyphs;
};
