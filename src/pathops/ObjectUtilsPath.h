#pragma once
/// "Object to Path": turns the collected objects into plain geometry in
/// their place. Shapes lose their dashes (the dash pieces become the paths)
/// and special behaviour, texts become groups of one shape per glyph, texts
/// on a path lose their path, arch texts can become folders of words,
/// groups and layers are rebuilt around their converted members, and
/// rhinestone layouts become layers of stone shapes. Every converted object
/// is deleted once its replacement stands in its place.

#include "pathops/ObjectUtilsBase.h"

/// Flags of the conversions.
enum PathConvertFlag : unsigned {
    ConvertTextsToLayers = 0x1, ///< texts become layers instead of groups
    ConvertArchByWords = 0x2,   ///< arch texts become a "<Text Folder>" of word layers
};

class CQN_VeskObjectUtilsPath : public CQN_VeskObjectUtilsBase
{
public:
    /// Converts every source; true.
    bool ConvertToPaths();
    /// Converts one object in place; true when it was replaced (images need nothing).
    bool ConvertObject(CQN_VeskObject* object, unsigned flags);

    [[nodiscard]] static std::unique_ptr<CQN_VeskObject> ConvertShape(CQN_VeskObject& object);
    /// A group (or layer) of one shape per glyph that has an outline.
    [[nodiscard]] static std::unique_ptr<CQN_VeskObject> ConvertText(CQN_VeskObject& text, unsigned flags);
    /// Whether the glyph gives a shape when its text is converted: a space
    /// or a line break has no outline and gives none.
    [[nodiscard]] static bool GlyphHasOutline(CQN_VeskObject& glyph);
    [[nodiscard]] static std::unique_ptr<CQN_VeskObject> ConvertGroup(CQN_VeskObject& group);
    [[nodiscard]] static std::unique_ptr<CQN_VeskObject> ConvertLayer(CQN_VeskObject& layer);
    [[nodiscard]] static std::unique_ptr<CQN_VeskObject> ConvertGroupPath(CQN_VeskObject& object,
                                                                          unsigned flags);
    bool ConvertRhinestones(CQN_VeskObject* object);
    bool ConvertArchTextByWords(CQN_VeskObject* text, unsigned flags);

    /// The replacements of the last `ConvertToPaths`, in the document.
    [[nodiscard]] const std::vector<CQN_VeskObject*>& Created() const { return created_; }

private:
    /// Puts the replacement where the object is and deletes the object.
    bool Swap(CQN_VeskObject* object, std::unique_ptr<CQN_VeskObject> replacement);

    std::vector<CQN_VeskObject*> created_;
    /// While converting every source: the replacements wait here and the
    /// replaced objects are gathered, so that each parent's list is passed
    /// once; a container takes its members' replacements before it is read.
    CQN_VeskPendingSwaps* pending_ = nullptr;
    CQN_VeskPointerSet<CQN_VeskObject>* swapped_ = nullptr;
};
