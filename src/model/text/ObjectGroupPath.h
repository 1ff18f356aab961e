#pragma once
/// A group path (kind 17) binds a text on a path to the shape it follows, so
/// that the two are selected, moved, copied and transformed as one object.
/// It holds exactly two children: the guide shape, whose single outline has
/// become its attached path object, and the text on a path, whose guide is
/// that path object. Operations that find the two take the first child that is
/// not a text as the guide and the first text as the text; with a child count
/// other than two they find neither.

#include "model/group/ObjectGroup.h"

class CQN_VeskObjectGroupTextPath;

class CQN_VeskObjectGroupPath : public CQN_VeskObjectGroup
{
public:
    CQN_VeskObjectGroupPath();
    /// Unlinks the text and its guide before either goes.
    ~CQN_VeskObjectGroupPath() override;

    /// Binds the guide and the text and lays the text out along the guide
    /// from the start offset (arc length, internal units; a negative one is
    /// ignored). False unless the group path holds one guide and one text.
    bool AttachTextToPath(double startOffset);
    bool LayoutTextOnPath(double startOffset) { return AttachTextToPath(startOffset); }
    /// Binds a text that has just been put back into this group path (its
    /// letters already made) to the guide, and lays it out from the start
    /// offset. False unless the group path holds one guide and one text.
    bool RebindText(double startOffset);
    /// The text child of a well-formed group path, or null.
    [[nodiscard]] CQN_VeskObjectGroupTextPath* GetPathText() const;
    [[nodiscard]] CQN_VeskObject* GetGuide() const;

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;
    void ConcatMatrix(const CQN_Matrix& m, unsigned flags) override;
    void RestoreState(unsigned flags = 0) override;
    /// Moves the group path's transform into both children and lays the text
    /// out again along the moved guide.
    void FinishPushTransform() override;

    /// Older project formats write a group with this marker as "group_path".
    std::int32_t group_path_marker = 1;
    std::int32_t reserved = 0;

private:
    bool FindChildren(CQN_VeskObject*& guide, CQN_VeskObjectGroupTextPath*& text) const;
};
