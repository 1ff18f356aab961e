#pragma once
/// A text object (kind 8): a group whose children are glyph objects, one for
/// every character, newlines included, in reading order. Each glyph carries a
/// line number (1-based, never decreasing along the list; a newline is the
/// last glyph of its line). The text places its glyphs on lines, spaces the
/// lines, aligns or justifies each line, edits at its cursor and changes the
/// attributes of the selected glyphs or of all of them. The arched, vertical
/// and path texts are variants of it.
///
/// Lengths: advances, ascent, descent, leading and line spacing are inches;
/// caret lines, glyph placements and bounds are internal units (1/96 inch).

#include "model/group/ObjectGroup.h"
#include "model/text/ObjectGlyph.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

class GlyphAttributes;

/// Stored as the text's kind in project files.
enum class TextKind : std::int32_t { Plain = 0, Vertical = 1, OnPath = 2, Arched = 3 };

/// Stored as "l", "c", "r" and "" (full).
enum class TextJustification : std::int32_t { Left = 0, Center = 1, Right = 2, Full = 3 };

/// How full justification fills a line.
enum class JustifyAdjustMode : std::int32_t { CharAndWord = 0, Word = 1, CharWidth = 2, CharSize = 3 };
/// Where the target width of full justification comes from.
enum class JustifyWidthMode : std::int32_t { Custom = 0, LongestLine = 1 };
/// Kept and compared; every line, the last included, is justified alike.
enum class JustifyLastLineMode : std::int32_t { Full = 0, Left = 1, Center = 2, Right = 3 };

/// The justification dialog's block, copied whole between texts.
struct TextJustificationSettings
{
    JustifyAdjustMode adjustMode = JustifyAdjustMode::Word;
    JustifyWidthMode widthMode = JustifyWidthMode::LongestLine;
    JustifyLastLineMode lastLineMode = JustifyLastLineMode::Full;
    double width = 1.0; ///< inches; the widest line's whenever the width mode is LongestLine
    double carried[3] = {0, 0, 0};
    std::uint8_t carriedFlag = 0;
};

/// One line as GetLineInfo measures it; inches unless said.
struct TextLineInfo
{
    double ascent = 0; ///< of the line's tallest glyph (largest ascent + descent + leading)
    double descent = 0;
    double leading = 0;
    double baseline = 0; ///< the first glyph's vertical placement / 96 + its ascent
    int first = 0;       ///< index of the line's first glyph
    int count = 0;
    double advanceSum = 0;
    double baselineSum = 0; ///< of the highlight boxes' bottom edges, internal units
    double lastAdvance = 0;
    double emHeight = 0; ///< the largest built outline height times its size
};

/// Ascent, descent and leading of one glyph.
struct GlyphLineMetrics
{
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

/// Receives the glyphs that an edit deletes, so that undo can restore them.
/// The document layer records each as a deleted-glyph item of its undo action.
class TextUndoSink
{
public:
    virtual ~TextUndoSink() = default;
    /// The glyph stood at `position` in the text with the given object id.
    virtual void AddDeletedGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t textId,
                                 int position) = 0;
};

/// The current document's text caret point, inches. The document list makes
/// it reachable through SetTextCaretProvider; without one nothing is moved.
struct TextCaretPoint
{
    double x = 0;
    double y = 0;
};
using TextCaretProvider = TextCaretPoint* (*)();
void SetTextCaretProvider(TextCaretProvider provider);
[[nodiscard]] TextCaretPoint* CurrentTextCaretPoint();

/// Flags of the size and width range operations.
namespace TextRangeFlags {
inline constexpr unsigned NoJustify = 2;
} // namespace TextRangeFlags

/// Flags of TypeText.
namespace TextTypeFlags {
/// Each glyph first takes the size it was asked for when it was built.
inline constexpr unsigned RequestedSizes = 1;
/// The glyphs come back from undo or redo: each keeps its own appearance and
/// is laid out again from where it was built, as if typed there.
inline constexpr unsigned PutBack = 2;
/// The caller applies a matrix to the whole text right after typing, before
/// anything reads where the glyphs stand: a plain text then leaves each
/// glyph's outline to be placed once, by that matrix.
inline constexpr unsigned PlacedByCaller = 4;
} // namespace TextTypeFlags

/// Flag of DeleteText.
namespace TextDeleteFlags {
inline constexpr unsigned Backspace = 1;
} // namespace TextDeleteFlags

class CQN_VeskObjectGroupText : public CQN_VeskObjectGroup
{
public:
    CQN_VeskObjectGroupText();
    ~CQN_VeskObjectGroupText() override;

    // --- glyphs -----------------------------------------------------------------------
    [[nodiscard]] int GlyphCount() const { return int(children.size()); }
    [[nodiscard]] CQN_VeskObjectGlyph* GlyphAt(int index) const;
    [[nodiscard]] TextKind GetTextKind() const { return text_kind; }

    // --- justification and line spacing -------------------------------------------------
    int GetJustification(TextJustification& out) const;
    [[nodiscard]] TextJustification GetJustification() const { return justification; }
    virtual bool SetJustification(TextJustification value);
    virtual void Justify();
    [[nodiscard]] double GetWidestLine(int& line, int& count) const;
    [[nodiscard]] double GetTextHeight(int& lastLine, unsigned flags) const;
    [[nodiscard]] double GetLineHeight(int line, unsigned flags) const;
    [[nodiscard]] double GetLinesHeight(int first, int last, unsigned flags) const;
    [[nodiscard]] double GetLineInkWidth(int line);
    virtual void ApplyLineSpacing(int firstLine);
    /// True when Justify and ApplyLineSpacing read only the glyphs' metrics
    /// and matrices, never their outlines, before placing them: typing then
    /// leaves the placing of the glyphs it moves to them.
    [[nodiscard]] virtual bool LaysOutByMatrices() const;
    /// After typing: the alignment, the line spacing from the first line and
    /// the text's transform on every glyph.
    virtual void LayOutTyped();
    int GetSelectionLineMetrics(int line, GlyphLineMetrics& outside, GlyphLineMetrics& inside) const;
    int GetLineInfo(int line, TextLineInfo& info) const;
    /// Every line's measures in one pass, indexed by line number (entries of
    /// lines no glyph carries have a count of 0); the baseline segments are
    /// not summed here.
    [[nodiscard]] std::vector<TextLineInfo> CollectLineInfos() const;
    int GetLineSpacing(double& out) const;
    [[nodiscard]] double GetLineSpacing() const { return line_spacing; }
    virtual bool SetLineSpacing(double spacing);
    [[nodiscard]] const TextJustificationSettings& GetTextAttributes() const { return justify_settings; }
    bool SetTextAttributes(const TextJustificationSettings& settings);
    [[nodiscard]] double GetTotalAdvance() const;
    /// Length of a line in inches: the sum of its glyphs' baseline segments.
    [[nodiscard]] double GetLineLength(int line) const;
    bool WrapToWidth(double width);

    // --- editing ---------------------------------------------------------------------
    virtual bool InsertGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph);
    /// The glyphs inserted at the cursor in order, as `InsertGlyph` inserts
    /// them one by one, with the transform applied once for all of them.
    /// False, with the text unchanged, when there is no glyph.
    virtual bool InsertGlyphs(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs);
    virtual bool TypeGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, TextUndoSink* undo);
    /// Types a whole run of glyphs at the cursor, replacing the selection, with
    /// the result of typing them one by one, but laid out once: readers and
    /// fills of whole texts stay linear in the text's length. Null glyphs are
    /// passed over; answers whether a glyph was typed.
    virtual bool TypeText(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs, unsigned flags,
                          TextUndoSink* undo);
    bool InsertGlyphAtCursor(std::unique_ptr<CQN_VeskObjectGlyph> glyph, TextUndoSink* undo)
    {
        return TypeGlyph(std::move(glyph), undo);
    }
    virtual int DeleteText(unsigned flags, TextUndoSink* undo);
    int ReplaceText(unsigned flags, TextUndoSink* undo) { return DeleteText(flags, undo); }
    int SelectAll();
    int SetCursor(int position);
    void SetSelection(int cursorPosition, int end);
    int GetSelectionRange(int& first, int& end) const;
    [[nodiscard]] int GetCursor() const { return cursor; }
    [[nodiscard]] int GetSelectionEnd() const { return selection_end; }
    virtual TextCaretPoint* MoveCursor(int direction);
    TextCaretPoint* MoveCaretBy(int direction) { return MoveCursor(direction); }
    /// With whole, cursor and selection end to 0; else to the start of the
    /// cursor's line.
    void MoveCursorToStart(bool whole);
    /// With whole, to the glyph count; else to the end of the cursor's line
    /// (before its newline).
    void MoveCursorToEnd(bool whole);
    /// To the previous or next line, at the caret slot nearest the caret's
    /// place along the line; past the first line to 0, past the last to the
    /// glyph count (and there with the flag too).
    void CursorLineUp(bool toStart);
    void CursorLineDown(bool toEnd);
    void GetCaret(double& x0, double& y0, double& x1, double& y1) const;
    void GetCaretLine(double& x0, double& y0, double& x1, double& y1) const { GetCaret(x0, y0, x1, y1); }
    [[nodiscard]] CQN_VeskObjectGlyph* GlyphAtPoint(double x, double y) const;
    CQN_VeskObjectGlyph* PlaceCursorAtPoint(double x, double y);
    CQN_VeskObjectGlyph* PlaceCaretAt(double x, double y) { return PlaceCursorAtPoint(x, y); }
    CQN_VeskObjectGlyph* PlaceSelectionEndAtPoint(double x, double y);
    /// Moves the selection end as a drag reaches the point: as
    /// `PlaceSelectionEndAtPoint` over a glyph, elsewhere to the nearer side
    /// of the nearest glyph. Answers that glyph, or null without glyphs.
    CQN_VeskObjectGlyph* ExtendSelectionTo(double x, double y);
    void GetGlyphAttributes(GlyphAttributes& record);
    void GetSelectedText(CQN_WideString& out) const;
    void GetLeadingText(CQN_WideString& out, int count, bool underscore) const;
    [[nodiscard]] bool IsSelectionVisible() const { return selection_visible; }
    void SetStartPoint(double x, double y);
    void ApplyMatrixToGlyphs(const CQN_Matrix& matrix, bool store);

    // --- attributes of a range (all glyphs, or the selection) -----------------------------
    bool SetFixSizeMode(FixSizeMode mode, bool all);
    bool SetFont(const FontRecord* font, FontPackageReader* reader, bool all);
    bool SetTextFontSize(double size, unsigned flags, bool all);
    bool SetGlyphSize(double size, unsigned flags, bool all) { return SetTextFontSize(size, flags, all); }
    bool SetGlyphWidth(double width, unsigned flags, bool all);
    bool SetTextTracking(double tracking, bool all);
    virtual bool SetVerticalOffset(double offset, bool all);
    bool SetRotation(double angle, bool all);
    bool SetSkewAngle(double angle, bool all);
    bool SetGlyphRotateType(RotateType type, bool all);
    /// Applies the size a glyph was asked for when it was built to the glyph
    /// before the selection end.
    void ApplyRequestedSize(const CQN_VeskObjectGlyph& glyph);
    /// Gives the last glyph the size factor it was built with (nothing for
    /// a factor of 1 or an empty text).
    void ApplyLastGlyphSizeFactor()
    {
        if (GlyphCount() > 0)
            ApplyRequestedSize(*GlyphAt(GlyphCount() - 1));
    }
    /// Gives the glyphs of each font named in the table that font; a null
    /// record clears the glyphs' font names.
    void ReplaceFonts(const std::map<CQN_WideString, const FontRecord*>& table);
    /// The first up to eight characters, control and non-ASCII codes as "_".
    void UpdateNameFromContent();

    // --- design-object operations ----------------------------------------------------------
    /// Types a glyph at the cursor (TypeGlyph without undo); a text holds
    /// glyphs only, so anything else is refused.
    bool AddChild(std::unique_ptr<CQN_VeskObject> child) override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;
    void SetFillColor(const CQN_Color& color) override;
    void SetStrokeColor(const CQN_Color& color) override;
    void SetCutStyle(CutStyle style) override;
    /// The text keeps the settings for the letters typed later, then every
    /// glyph takes them. The stones and lattices are the glyphs': the text
    /// draws, cuts and exports its glyphs, so it builds no shape of its own.
    bool SetRhinestoneSettings(const RhinestoneSettings* settings, bool build) override;
    bool SetLatticeSettings(const CQN_VeskLatticeSettings* settings, bool build) override;
    bool SetLineFillSettings(const CQN_VeskLineFillSettings* settings, bool build,
                             CQN_VeskObject* reference = nullptr) override;
    void ApplyMatrix(const CQN_Matrix& matrix, unsigned flags) override;
    bool StorePlacedMatrix(const CQN_Matrix& m) override;
    void ConcatMatrix(const CQN_Matrix& matrix, unsigned flags) override;
    /// The glyphs stand in the text's frame: typing and layout place them
    /// from its origin, so the text's transform is never pushed into them.
    [[nodiscard]] bool KeepsChildFrame() const override { return true; }
    void SaveMatrix() override;
    void RestoreState(unsigned flags = 0) override;
    /// Gives another text the justification block, justification and line
    /// spacing after the common attributes.
    virtual void CopyTextAttributesTo(CQN_VeskObject& other, unsigned flags) const;
    /// Deselecting also puts cursor and selection end at 0.
    void SetTextSelected(bool flag);
    /// Ends typing in the text: cursor and selection end go to 0. Whether
    /// the text is selected belongs to the page's selection and stays.
    void EndEditing() { cursor = selection_end = 0; }
    /// The template-wrap option (`template_wrap_text`) is kept only by plain
    /// text; any other kind reads false and stores false.
    void SetOptionFlag(std::uint8_t value) override
    {
        side.Set(&CQN_VeskObjectSide::template_wrap_text, text_kind == TextKind::Plain && value != 0);
    }
    int GetOptionFlag(std::uint8_t& out) override
    {
        out = text_kind == TextKind::Plain && side.Get().template_wrap_text ? 1 : 0;
        return 0;
    }
    /// The style goes to the text itself and to every glyph (with rebuild,
    /// each glyph makes its shadow outline); then the glyphs are placed again.
    void SetStyle(ObjectStyle value, bool rebuild) override;
    /// The first glyph's style or shadow type; 1 (none) without glyphs, else 0.
    int GetStyle(ObjectStyle& out) const override;
    int GetShadowType(ShadowType& out) const override;
    /// The selected glyphs' highlight boxes, while the selection is shown.
    void DrawSelection(CQN_DrawingContext& context) override;
    /// As a group draws (members only with DrawChildren, while visible or
    /// with DrawHidden), with the selection's highlight boxes under the
    /// glyphs. Glyphs show their nodes only with DrawGlyphNodes.
    bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
              const CQN_Color* strokeArgument = nullptr) override;

    // --- fields -----------------------------------------------------------------------
    double start_x = 0;
    double start_y = 0;
    CQN_VeskPath start_path;
    double caret_x0 = 0, caret_y0 = 0, caret_x1 = 0, caret_y1 = 0;
    TextJustificationSettings justify_settings;
    bool selection_visible = false;
    TextJustification justification = TextJustification::Left;
    double line_spacing = 0;

protected:
    /// The glyphs of [first, end), in order.
    [[nodiscard]] std::vector<CQN_VeskObjectGlyph*> Glyphs(int first, int end) const;
    [[nodiscard]] std::vector<CQN_VeskObjectGlyph*> AllGlyphs() const { return Glyphs(0, GlyphCount()); }
    /// Every glyph re-applies the text's transform; the ancestors' rectangles
    /// follow unless the caller refreshes them itself.
    void ReapplyTransform(bool refreshAncestors = true);
    /// Puts the glyph into the list at index; the text owns and parents it.
    void PutGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, int index);
    /// Takes the glyph at index out of the list.
    std::unique_ptr<CQN_VeskObjectGlyph> TakeGlyph(int index);
    /// Takes the glyphs of [first, end) out of the list in one pass; they are
    /// handed back last first, the order in which deletions are undone.
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> TakeGlyphs(int first, int end);
    /// Appends the glyph without any layout (cloning, readers).
    void AppendGlyphRaw(std::unique_ptr<CQN_VeskObjectGlyph> glyph);
    void ClampCursor();
    /// The caret line a cursor at the position would have.
    void CaretAt(int position, double& x0, double& y0, double& x1, double& y1) const;
    /// The line that a cursor at the position stands on (1 for position 0).
    [[nodiscard]] int LineOfPosition(int position) const;
    /// Cursor and selection end to the slot of the line nearest the caret
    /// that a cursor at the position shows, measured along the line.
    void PlaceCursorOnLine(int line, int from);
    /// The text's appearance for a glyph about to be typed; answers its ascent.
    double TakeAppearance(CQN_VeskObjectGlyph& glyph);
    /// Lays the stones and the lattice a typed glyph took from the text, at
    /// the place the layout gave it.
    static void BuildTakenDecorations(CQN_VeskObjectGlyph& glyph);
    /// Where the glyphs with stones or a lattice stood before an edit moved
    /// them, passing over those of [skipFirst, skipEnd); empty for a text
    /// without either.
    struct DecorationPlace
    {
        CQN_VeskObjectGlyph* glyph;
        double left;
        double top;
    };
    using DecorationPlaces = std::vector<DecorationPlace>;
    DecorationPlaces NoteDecorationPlaces(int skipFirst = 0, int skipEnd = 0);
    /// Moves each noted glyph's stones and lattice by the way it moved.
    static void MoveDecorationsWithGlyphs(const DecorationPlaces& places);
    /// Takes the selection out (into the undo sink, last glyph first, or
    /// freed) and moves the glyphs after it, without any layout; answers the
    /// selection start and, when asked, the advances taken out.
    int RemoveSelection(TextUndoSink* undo, double* removedAdvance);
    /// The line and x position (inches) of a glyph typed at position s.
    void TypingPosition(int s, int& line, double& x) const;
    /// Steps the cursor one glyph (back for a direction of 0 or less) and
    /// moves the caret by that glyph's advance along one of its coordinates:
    /// x for lines, y for columns.
    TextCaretPoint* StepCursor(int direction, double TextCaretPoint::*along);
    void MoveLineAfter(int index, int line, double dx);
    void JustifyLine(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target,
                     TextJustification j);
    void JustifyLineFull(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target);
    void StretchLine(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target);
    void ScaleLine(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target);
    /// Deletes one glyph (into the undo sink or freed) and moves the glyphs
    /// after it: the rest of its line back by its advance, or, for a newline,
    /// the next line onto the end of its line.
    void DeleteOneGlyph(int index, TextUndoSink* undo);
    void CopyTextBlockTo(CQN_VeskObjectGroupText& other) const;
    template <class Change> bool ChangeRange(bool all, Change change);

    TextKind text_kind = TextKind::Plain;
    int cursor = 0;
    int selection_end = 0;
    int scale_first = 0; ///< the running glyph pair of "char size" justification
    int scale_second = 1;
};

/// A text whose lines are columns: each glyph advances one em downwards.
class CQN_VeskObjectGroupTextVertical : public CQN_VeskObjectGroupText
{
public:
    CQN_VeskObjectGroupTextVertical();
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;
    bool TypeGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, TextUndoSink* undo) override;
    bool TypeText(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs, unsigned flags,
                  TextUndoSink* undo) override;
    int DeleteText(unsigned flags, TextUndoSink* undo) override;
    bool SetLineSpacing(double spacing) override;
    bool SetJustification(TextJustification value) override;
    void Justify() override;
    void ApplyLineSpacing(int firstLine) override;
    TextCaretPoint* MoveCursor(int direction) override;
    /// Lays every glyph out in its column, columns right to left.
    void LayoutColumns();
};
