#pragma once
/// The monogram builder: a frame and a text template of the monogram
/// libraries, sized, thickened, coloured and filled with the user's
/// initials, as one new group named "Monogram" (frame first, text second).
///
/// The frame's direct child "TEXT" marks the rectangle the text is fitted
/// into; the text template's direct children named by layout codes ("L1",
/// "L2R", "LG3M", ...) are placeholders that the builder fills with letters
/// and removes. Without a frame, or with a frame without "TEXT", the text is
/// fitted into the chosen width and height at the origin.
///
/// Lengths handed to the object operations are inches; bounds are internal
/// units of 1/96 inch, y downwards.

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"
#include "model/path/Bounds.h"

#include <array>
#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectGroup;
class CQN_VeskObjectGroupText;
class CQN_VeskFileEntryVeskMonogramFrame;
class CQN_VeskFileEntryVeskMonogramText;
class FontRecord;
struct CQN_VeskContentContext;

/// What the monogram dialog hands the builder. Factors are plain
/// multipliers (1.0 = 100 %).
struct CQN_VeskMonogramSettings
{
    double thickness = 1.0;   ///< factor of the frame's outline-only strokes
    double frameWidth = 5.0;  ///< inches
    double frameHeight = 5.0; ///< inches
    CQN_VeskFileEntryVeskMonogramFrame* frameEntry = nullptr; ///< not owned; null: no frame
    CQN_VeskFileEntryVeskMonogramText* textEntry = nullptr;   ///< not owned; null: no text
    CQN_Color frameColor = CQN_Color::FromRgb(0, 0, 0, 1.0);
    CQN_Color textColor = CQN_Color::FromRgb(0, 0, 0, 1.0);
    FontRecord* font = nullptr; ///< not owned; without a font no letter is made
    std::array<char16_t, 4> letters{u'A', u'B', u'C', u'D'};
    CQN_WideString name; ///< the text of an "L0" placeholder
    double tracking = 1.0;
    double letterWidth = 1.0;
    double letterHeight = 1.0;
    double centerScale = 1.3; ///< the middle letter of "LG3M"
    double textWidth = 1.0;
    double textHeight = 1.0;
    /// The frame keeps the scale of its design (the preview shows the
    /// stroke thickness as it relates to the design's own size).
    bool previewSizing = false;
    const CQN_VeskContentContext* loadContext = nullptr; ///< not owned
};

class CQN_VeskMonogramBuilder
{
public:
    /// A new group "Monogram", or null when there is neither frame nor text.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> Build(const CQN_VeskMonogramSettings& settings);

    /// The frame copy sized to the settings and coloured; null without a
    /// design.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> BuildFrame(const CQN_VeskMonogramSettings& settings);
    /// Thickens the outline-only strokes and turns them into filled shapes.
    void ConvertFrameStrokes(CQN_VeskObject& frame, const CQN_VeskMonogramSettings& settings);
    /// The text copy with its letters laid out and fitted; null without a
    /// design.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> BuildText(const CQN_VeskMonogramSettings& settings);
    /// First pass over the row and stack codes: the smallest fitted letter
    /// width and height, and how many row and stack letters there are.
    void MeasureLetters(CQN_VeskObject& text, const CQN_VeskMonogramSettings& settings);
    /// A glyph of the character (or a shape copy of it); null without a
    /// font, when the font cannot build it, or (as a shape) when it has no
    /// outline.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> MakeLetter(char16_t character, const CQN_VeskMonogramSettings& settings,
                                                             bool asShape, double sizeFactor);
    void ApplyLetterScale(CQN_VeskObject& letter, const CQN_VeskMonogramSettings& settings);
    /// hAlign 0 left, 1 centre, 2 right; vAlign 0 top, 1 centre, 2 bottom.
    void FitLetter(CQN_VeskObject& letter, const CQN_VeskBounds& box, int hAlign, int vAlign, bool useCommonSize);
    /// How FinishLetterGroup places the letters.
    enum LetterGroupMode : int {
        KeepLine = 0,  ///< where the text set them: a word keeps its baseline
        Centred = 1,   ///< each centred on the text's middle line
        Symmetric = 3, ///< centred, and three letters symmetric about the box's centre
    };
    /// A plain group of shape copies of the text's letters, placed by the
    /// mode (LetterGroupMode).
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> FinishLetterGroup(CQN_VeskObjectGroupText& text,
                                                                        const CQN_VeskBounds& box, int mode);

    CQN_VeskBounds textArea;    ///< internal units; all 0 without a "TEXT" child
    CQN_VeskBounds frameBounds; ///< the frame copy before resizing
    double minWidth = 0;
    double minHeight = 0;
    int rowCount = 0;
    int stackCount = 0;
    std::vector<CQN_VeskObject*> removals; ///< placeholders, deleted when the build ends

private:
    /// Fits a text object into the box as the letter groups are fitted and
    /// adds its letter group to the template; the text object is deleted.
    void PlaceLetterGroup(CQN_VeskObject& templ, std::unique_ptr<CQN_VeskObjectGroupText> text,
                          const CQN_VeskBounds& box, int mode, bool applyLetterHeight,
                          const CQN_VeskMonogramSettings& settings);
};
