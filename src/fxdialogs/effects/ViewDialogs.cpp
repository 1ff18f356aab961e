// Perspective, title crawl, can wrap and wave: the small dialogs that move
// two or three numbers into their effect.
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"

#include "document/selection/Selection.h"
#include "effects/PlainEffects.h"
#include "effects/VesselWraps.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Bounds.h"
#include "panels/PanelHost.h"
#include "ui/core/DialogTemplates.h"

#include <array>

namespace {

// These ids only name the layouts for RegisterViewTemplates. They are separate from the effect
// kinds that MakeViewDialog switches on, so the two sets of numbers must not be mixed.
constexpr int kPerspectiveTemplate = 805;
constexpr int kTitleCrawlTemplate = 807;
constexpr int kCanTemplate = 808;
constexpr int kWaveTemplate = 809;
// All three dialog classes here use this item for their first box: the X rotation, the angle and
// the cycles. Each dialog binds its own controls, so the shared number does not clash.
constexpr int kFirstBox = 1599;

// Three rotation angles handled by index: boxes_[i], kBoxes[i] and Value(i) must mean the same
// axis. That lets one loop bind, fill and read them.
class CQN_VeskFxDialog_Perspective : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    // The order is X, Y, Z, as Value() expects; swapping two items would put an angle on the wrong
    // axis.
    static constexpr std::array<int, 3> kBoxes{kFirstBox, 1945, 1946};

    static Layout Template()
    {
        return Window("Perspective", Column({Form({{"X Rotation:", Edit(kBoxes[0]).Chars(8)},
                                                   {"Y Rotation:", Edit(kBoxes[1]).Chars(8)},
                                                   {"Z Rotation:", Edit(kBoxes[2]).Chars(8)}}),
                                             PreviewAndButtons("Preview", false)}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        for (std::size_t i = 0; i < 3; ++i)
            (void)Bind(boxes_[i], kBoxes[i]);
        return true;
    }
    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        // fx_ is null until this line, and the methods below use it without a check, so
        // LoadControls must run before them. The dialog keeps a plain pointer and never deletes
        // the effect itself.
        fx_ = &CreateEffect<CQN_VeskFxPerspective>(1);
        for (CQN_ControlEditBox& box : boxes_) {
            PrepareBox(box, EditInputMode::SignedDecimal, -360, 360, 1);
            box.precision = 3; // a spin step writes the value as the box shows it
        }
        return true;
    }
    void UpdateControls() override
    {
        SetUnits(GetHost().GetDocumentUnits());
        // Three decimals, the same precision LoadControls gives the boxes, so filling a box and
        // spinning it produce the same form of number.
        for (std::size_t i = 0; i < 3; ++i)
            (void)boxes_[i].SetDouble(Value(i), 0, 3, true);
        PreviewIfAuto();
    }
    bool SaveControls() override
    {
        // Value(i) is a reference, so ReadNumber works straight on the effect's setting. Its
        // result is dropped: a box that cannot be read does not keep the dialog from being saved.
        for (std::size_t i = 0; i < 3; ++i)
            (void)ReadNumber(boxes_[i], Value(i));
        return true;
    }
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        // The sender is recognised by its address, and just that one angle is read before the
        // preview is refreshed. A control that is none of the three is reported as not handled.
        for (std::size_t i = 0; i < 3; ++i) {
            if (sender != &boxes_[i])
                continue;
            (void)ReadNumber(boxes_[i], Value(i));
            PreviewIfAuto();
            return true;
        }
        return false;
    }
    /// A tilted shape mostly lies within its own outline: the preview is
    /// drawn in place of the selected objects, where a preview behind them
    /// would be hidden.
    void ShowPreview() override { ShowResultPreview(1); }

private:
    // Returns a reference so that the same function serves for showing and for storing. An index
    // other than 0 or 1 gives the Z angle.
    double& Value(std::size_t i)
    {
        return i == 0 ? fx_->settings.angleX : i == 1 ? fx_->settings.angleY : fx_->settings.angleZ;
    }
    CQN_VeskFxPerspective* fx_ = nullptr;
    std::array<CQN_ControlEditBox, 3> boxes_;
};

/// Title crawl and can wrap: an angle and one length (height or diameter).
template <class Effect>
class FxDialogAngleLength : public CQN_VeskFxDialog
{
public:
    // lengthItem must be the id that Template() was given for the length box, or the box cannot be
    // bound. With fromWidth the length is derived from the selection's width in UpdateControls.
    FxDialogAngleLength(CQN_VeskPanelHost& host, CQN_VeskSelection* selection, int lengthItem, bool fromWidth)
        : CQN_VeskFxDialog(host, selection), lengthItem_(lengthItem), fromWidth_(fromWidth)
    {
    }

    // Static, since the layout is made without a dialog object; caption, label and item therefore
    // come in as arguments and cannot be taken from members.
    static Layout Template(const char* caption, const char* lengthLabel, int lengthItem)
    {
        return Window(caption, Column({Group("Settings", Form({{"Angle:", Edit(kFirstBox).Chars(8)},
                                                               {lengthLabel, Measure(lengthItem)}})),
                                       PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(angle_, kFirstBox);
        (void)Bind(length_, lengthItem_);
        return true;
    }
    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<Effect>(1);
        PrepareBox(angle_, EditInputMode::SignedDecimal, -360, 360, 1);
        angle_.precision = 1; // a spin step writes the angle as the box shows it
        PrepareBox(length_, EditInputMode::UnsignedDecimal, 0.01, 100, 1);
        return true;
    }
    // Only the length carries a unit; the angle box is left alone.
    void ApplyUnits(MeasureUnit unit) override { length_.SetUnit(unit, true); }
    void UpdateControls() override
    {
        SetUnits(GetHost().GetDocumentUnits());
        CQN_VeskBounds bounds;
        // The selection's width is turned into inches and a tenth is added: a selection 2 inches
        // wide gives 1.1 * 2 = 2.2. This replaces the length held so far each time the controls
        // are updated. Without a selection, or when it has no bounds, the effect's own length
        // stays.
        if (fromWidth_ && GetSelection() != nullptr && GetSelection()->GetBounds(bounds))
            Length() = 1.1 * bounds.Width() / UnitsPerInch;
        (void)angle_.SetDouble(fx_->settings.angle, 0, 1, true);
        ShowLength(length_, Length(), 3);
        PreviewIfAuto();
    }
    bool SaveControls() override
    {
        double value = 0;
        // The number goes through a local first, so a box that cannot be read leaves the angle as
        // it was. KeepAngle is looked up on the type of the effect's settings, which lets each
        // effect bring its own rule for the angle.
        if (ReadNumber(angle_, value))
            fx_->settings.angle = decltype(Effect::settings)::KeepAngle(value);
        // Text that is no length keeps the old length and still lets the save succeed; a length of
        // 0 or less refuses it. The angle has already been stored by then.
        if (ReadLength(length_, value)) {
            if (value <= 0)
                return false;
            Length() = value;
        }
        return true;
    }
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        double value = 0;
        if (sender == &angle_) {
            if (ReadNumber(angle_, value))
                fx_->settings.angle = decltype(Effect::settings)::KeepAngle(value);
        } else if (sender == &length_) {
            if (ReadLength(length_, value)) {
                if (value <= 0)
                    return false;
                Length() = value;
                // The accepted length is written back, so the box shows it with three decimals in
                // place of the text as typed.
                ShowLength(length_, value, 3);
            }
        } else {
            return false;
        }
        PreviewIfAuto();
        return true;
    }

private:
    // Has no general definition because the settings name their length differently. An effect used
    // with this template needs its own specialisation, otherwise the program does not link.
    double& Length();

    int lengthItem_;
    bool fromWidth_;
    Effect* fx_ = nullptr;
    CQN_ControlEditBox angle_;
    CQN_ControlEditBoxMeasure length_;
};

// Both specialisations must stand before the first code that instantiates the virtual methods
// calling Length(), such as the make_unique calls below; the language does not allow them to be
// declared after that use.
template <>
double& FxDialogAngleLength<CQN_VeskFxTitleCrawl>::Length()
{
    return fx_->settings.height;
}
template <>
double& FxDialogAngleLength<CQN_VeskFxTunaCan>::Length()
{
    return fx_->settings.diameter;
}

using CQN_VeskFxDialog_TitleCrawl = FxDialogAngleLength<CQN_VeskFxTitleCrawl>;
using CQN_VeskFxDialog_TunaCan = FxDialogAngleLength<CQN_VeskFxTunaCan>;

// Two plain numbers, of which only the cycles can refuse an input.
class CQN_VeskFxDialog_Wave : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    static constexpr int kAmplitude = 1951;

    static Layout Template()
    {
        return Window("Wave", Column({Group("Settings", Form({{"Cycles:", Edit(kFirstBox).Chars(8)},
                                                              {"Amplitude:", Edit(kAmplitude).Chars(8)}})),
                                      PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(cycles_, kFirstBox);
        (void)Bind(amplitude_, kAmplitude);
        return true;
    }
    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxWave>(1);
        PrepareBox(cycles_, EditInputMode::UnsignedDecimal, 0.01, 100, 0.1);
        // The amplitude may be negative, unlike the cycles, and ReadAmplitude accepts either sign.
        PrepareBox(amplitude_, EditInputMode::SignedDecimal, -100, 100, 0.1);
        // A spin step writes the values as the boxes show them.
        cycles_.precision = amplitude_.precision = 1;
        return true;
    }
    void UpdateControls() override
    {
        (void)cycles_.SetDouble(fx_->settings.cycles, 0, 1, true);
        (void)amplitude_.SetDouble(fx_->settings.amplitude, 0, 1, true);
        PreviewIfAuto();
    }
    // The cycles are read first, and when they are refused the amplitude is not read at all. The
    // comma is there because ReadAmplitude returns nothing: it runs, and the expression then
    // counts as true.
    bool SaveControls() override { return ReadCycles() && (ReadAmplitude(), true); }
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        if (sender == &cycles_) {
            // A refused count leaves the setting and the preview as they are.
            if (!ReadCycles())
                return false;
        } else if (sender == &amplitude_) {
            ReadAmplitude();
        } else {
            return false;
        }
        PreviewIfAuto();
        return true;
    }

private:
    // False means a negative number. Text that cannot be read counts as success and keeps the
    // former cycles: after 3, an empty box that yields no number leaves 3 in the effect.
    bool ReadCycles()
    {
        double value = 0;
        if (!ReadNumber(cycles_, value))
            return true;
        if (value < 0)
            return false;
        fx_->settings.cycles = value;
        return true;
    }
    void ReadAmplitude() { (void)ReadNumber(amplitude_, fx_->settings.amplitude); }

    CQN_VeskFxWave* fx_ = nullptr;
    CQN_ControlEditBox cycles_, amplitude_;
};

// The registry takes a function without arguments, so this and CanTemplate supply the texts and
// the item. The items 1949 and 1950 must match those MakeViewDialog passes to the constructors.
Layout TitleCrawlTemplate()
{
    return CQN_VeskFxDialog_TitleCrawl::Template("Title Crawl", "Height:", 1949);
}
Layout CanTemplate() { return CQN_VeskFxDialog_TunaCan::Template("Canned", "Diameter:", 1950); }

} // namespace

// The caller owns the dialog. A kind that belongs to none of these four gives null, which has to
// be checked before use.
std::unique_ptr<CQN_VeskFxDialog> MakeViewDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    switch (kind) {
    case 10: return std::make_unique<CQN_VeskFxDialog_Perspective>(host, selection);
    case 16: return std::make_unique<CQN_VeskFxDialog_TitleCrawl>(host, selection, 1949, false);
    case 17: return std::make_unique<CQN_VeskFxDialog_TunaCan>(host, selection, 1950, true);
    case 18: return std::make_unique<CQN_VeskFxDialog_Wave>(host, selection);
    default: return nullptr;
    }
}

void RegisterViewTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    // Only the functions' addresses are registered; no layout is built at this point.
    templates.Register(kPerspectiveTemplate, &CQN_VeskFxDialog_Perspective::Template);
    templates.Register(kTitleCrawlTemplate, &TitleCrawlTemplate);
    templates.Register(kCanTemplate, &CanTemplate);
    templates.Register(kWaveTemplate, &CQN_VeskFxDialog_Wave::Template);
}
