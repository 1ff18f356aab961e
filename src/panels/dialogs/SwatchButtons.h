#pragma once
/// The fill and stroke swatch buttons: small drawn buttons whose face shows
/// what a panel is about to apply (no fill, a colour, a pattern picture, a
/// gradient; for strokes no stroke, a colour or a pen's colour), or the
/// mixed state when the selected objects disagree. A click opens the editor
/// of the shown kind: the colour picker itself, or, through the button's
/// host, the pattern library, the gradient dialog or the pen colour dialog.
///
/// The Appearance section owns one of each; the Replace Color option
/// section owns two fill buttons. Both hosts implement CQN_VeskSwatchHost.
/// A button is a member of its host and lives as long as it.

#include <memory>

#include "foundation/color/Color.h"
#include "imaging/Image.h"
#include "model/object/ObjectTypes.h"
#include "ui/controls/DrawnControl.h"

class CQN_VeskGradient;
class MediaImportManager;
class PatternFill;
class Pen;

/// What a swatch button asks of the panel that owns it.
class CQN_VeskSwatchHost
{
public:
    virtual ~CQN_VeskSwatchHost() = default;
    /// The pattern library for the panel's target.
    virtual void ChoosePattern() {}
    /// The gradient dialog for the panel's target.
    virtual bool EditGradient() { return false; }
    /// The pen colour dialog (stroke buttons showing a pen).
    virtual void ChoosePenColor() {}
};

/// The size a pattern picture of w x h pixels takes on a button of W x H:
/// as wide as the button unless that makes it too high, aspect kept.
void FitPatternPicture(int buttonWidth, int buttonHeight, int width, int height, int& fittedWidth,
                       int& fittedHeight);

/// The faces both buttons draw, from their state: also what tests look at.
enum class SwatchFace : int { None = 0, Color = 1, Pattern = 2, Gradient = 3, Mixed = 4 };

class CQN_VeskControlFillButton4 : public CQN_ControlDrawn
{
public:
    explicit CQN_VeskControlFillButton4(CQN_VeskSwatchHost& host);
    ~CQN_VeskControlFillButton4() override;

    void SetNone(bool mixed);
    void SetColor(const CQN_Color& color, bool mixed);
    /// A pattern whose stored picture loads: kind pattern, its picture shown.
    /// Otherwise the kind becomes colour and nothing is redrawn.
    void SetPattern(const PatternFill* pattern, const MediaImportManager* loader);
    void SetGradient(const CQN_VeskGradient* gradient, bool mixed);
    /// The picture fitted to the button.
    void SetPatternImage(const CQN_Image& picture);

    /// The faces; each draws the mixed face instead while mixed is set.
    void DrawColorSwatch();
    void DrawNoneSwatch();
    void DrawMixedSwatch();
    void DrawGradientSwatch();
    void DrawPatternSwatch();
    void RemoveSwatch() { face_ = SwatchFace::Color; shown_ = false; Invalidate(); }
    /// What a click does (the picker, or the host's editor of the kind).
    void OnClick();

    bool OnMouseDown(int x, int y, unsigned keys) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

    [[nodiscard]] SwatchFace GetFace() const { return face_; }
    [[nodiscard]] FillType GetKind() const { return kind; }
    [[nodiscard]] const CQN_Color& GetColor() const { return color; }
    [[nodiscard]] CQN_VeskGradient& GetGradient() { return *gradient; }
    [[nodiscard]] const PatternFill* GetPattern() const { return pattern.get(); }
    [[nodiscard]] const CQN_Image& GetPatternPicture() const { return picture; }

    FillType kind = FillType::Color;
    CQN_Color color;
    bool mixed = false;
    /// While clear the button does nothing when clicked (the Replace Color
    /// section's "Old:" swatch).
    bool clickable = true;

private:
    SwatchFace Face(SwatchFace wanted) const { return mixed ? SwatchFace::Mixed : wanted; }
    void ShowFace(SwatchFace face);

    CQN_VeskSwatchHost& host_;
    std::unique_ptr<CQN_VeskGradient> gradient;
    std::unique_ptr<PatternFill> pattern;
    CQN_Image picture;
    SwatchFace face_ = SwatchFace::Color;
    bool shown_ = false;
};

class CQN_VeskControlStrokeButton4 : public CQN_ControlDrawn
{
public:
    explicit CQN_VeskControlStrokeButton4(CQN_VeskSwatchHost& host) : host_(host) {}

    /// A pen: kind pen, the pen's colour shown. Null changes nothing.
    void SetPenColor(const Pen* pen, bool mixed);
    void DrawColorSwatch();
    void DrawNoneSwatch();
    void DrawMixedSwatch();
    void RemoveSwatch() { face_ = SwatchFace::Color; shown_ = false; Invalidate(); }
    void OnClick();

    bool OnMouseDown(int x, int y, unsigned keys) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

    [[nodiscard]] SwatchFace GetFace() const { return face_; }

    StrokeType kind = StrokeType::Color;
    CQN_Color color;
    bool mixed = false;

private:
    void ShowFace(SwatchFace face);

    CQN_VeskSwatchHost& host_;
    SwatchFace face_ = SwatchFace::Color;
    bool shown_ = false;
};

/// Runs the colour picker over the control's dialog for the colour; true
/// and the colour changed when the user chose one. The picker opens in the
/// model last accepted (the option last_colorpick_cmode), which OK stores.
bool PickSwatchColor(CQN_Control& control, CQN_Color& color);
