// Rays and round corners.
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"

#include "document/selection/Selection.h"
#include "effects/Rays.h"
#include "effects/RoundCorners.h"
#include "foundation/color/Color.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/DialogTemplates.h"

#include <algorithm>
#include <cmath>

namespace {

// Two effect dialogs, one drawing rays inside the selected shapes and one rounding or bevelling
// their corners, with a factory and a template registration for both. Each dialog creates its
// effect in LoadControls and keeps a pointer to it, and the effect's settings are the single state
// that the handlers share. UpdateControls copies settings into the controls, edits and commands
// copy them back and ask for a preview, and SaveControls reads the controls in one pass.
// LoadControls therefore has to run before the other handlers, which use the pointer without
// testing it.
constexpr int kRaysTemplate = 1363;
constexpr int kRoundCornersTemplate = 1388;

// The fill type decides which of the angle, total and width rows are visible, while hidden rows
// keep their values in the settings. The row labels are bound as controls too, so that a label
// disappears together with its box.
class CQN_VeskFxDialog_Rays : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    // These ids link the layout in Template, the binding in AttachControls and the switch in
    // OnCommand, so a changed id takes effect in all three.
    enum Item {
        FillType = 2515, Angle = 1602, Total = 2518, Width = 1601, Color1 = 2513, Color2 = 2307, Origin = 2516,
        OriginX = 2517, OriginY = 1600, KeepOriginal = 2514, Individually = 2313,
        AngleLabel = 2519, TotalLabel = 2523, WidthLabel = 2589, OriginLabel = 2520, XLabel = 2521, YLabel = 2522,
    };

    static Layout Template()
    {
        // Builds a row whose label has an id of its own. ShowFields needs such ids for the angle,
        // total and width labels; the fill type and colour labels are never hidden and go without.
        auto field = [](int label, const char* text, Layout box) { return Row({Label(label, text).Chars(7), box}); };
        return Window("Rays",
                      Column({Row({Label("Fill Type:").Chars(7), DropDown(FillType).Name("Fill Type")}),
                              field(AngleLabel, "Angle:", Edit(Angle).Chars(6).Name("Angle")),
                              field(TotalLabel, "Total:", Edit(Total).Chars(6).Name("Total")),
                              field(WidthLabel, "Width:", Measure(Width).Name("Width")),
                              Row({Label("Color 1:").Chars(7), ColorButton(Color1).Name("Color 1")}),
                              Row({Label("Color 2:").Chars(7), ColorButton(Color2).Name("Color 2")}),
                              field(OriginLabel, "Origin:", DropDown(Origin).Name("Origin")),
                              field(XLabel, "X:", Measure(OriginX).Name("X")),
                              field(YLabel, "Y:", Measure(OriginY).Name("Y")),
                              CheckBox(KeepOriginal, "Keep original"),
                              CheckBox(Individually, "Apply individually").Hidden(), PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(fillType_, FillType);
        (void)Bind(angle_, Angle);
        (void)Bind(total_, Total);
        (void)Bind(width_, Width);
        (void)Bind(color1_, Color1);
        (void)Bind(color2_, Color2);
        (void)Bind(origin_, Origin);
        (void)Bind(x_, OriginX);
        (void)Bind(y_, OriginY);
        (void)Bind(keep_, KeepOriginal);
        (void)Bind(individually_, Individually);
        (void)Bind(angleLabel_, AngleLabel);
        (void)Bind(totalLabel_, TotalLabel);
        (void)Bind(widthLabel_, WidthLabel);
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        // Comes before the lists and boxes are filled and before UpdateControls, which reads the
        // settings through this pointer.
        fx_ = &CreateEffect<CQN_VeskFxRays>(0);
        // The row index is cast straight to RaysFill and back, so the rows must stay in the order
        // of the enum's values. The origin list below depends on RaysOrigin in the same way.
        for (const char* text : {"Circle", "Lines", "Radial"})
            (void)fillType_.AddString(CQN_WideString(text));
        for (const char* text : {"Center", "Top, Left", "Top, Right", "Bottom, Left", "Bottom, Right"})
            (void)origin_.AddString(CQN_WideString(text));
        PrepareBox(angle_, EditInputMode::SignedInteger, 0, 360, 1);
        PrepareBox(total_, EditInputMode::UnsignedInteger, 1, 200, 1);
        PrepareBox(width_, EditInputMode::UnsignedDecimal, 0.01, 99, 0.2);
        // The origin moves both ways: signed boxes.
        PrepareBox(x_, EditInputMode::SignedDecimal, -99, 99, 1);
        PrepareBox(y_, EditInputMode::SignedDecimal, -99, 99, 1);
        (void)individually_.Show(false);
        return true;
    }

    void ApplyUnits(MeasureUnit unit) override
    {
        // Only the three lengths carry a unit; angle and total are plain numbers and stay out of
        // the loop.
        for (CQN_ControlEditBoxMeasure* box : {&width_, &x_, &y_})
            box->SetUnit(unit, true);
    }

    // Fills the controls from the settings, but picks both colours afresh: the first may come from
    // the selection and the second is derived from the first. Colours stored earlier can thus be
    // replaced on each call.
    void UpdateControls() override
    {
        CQN_VeskFxRaysSettings& s = fx_->settings;
        // The unit is set before the ShowLength calls further down, so that the lengths are
        // written into boxes that already use the document's unit.
        SetUnits(GetHost().GetDocumentUnits());
        (void)fillType_.SetCurSel(static_cast<int>(s.fillType));
        // ShowFields looks at the stored fill type and not at the list, which is why it can run at
        // any point once the setting is right.
        ShowFields();
        (void)angle_.SetInt(s.angle, true);
        (void)total_.SetInt(s.count, true);
        (void)origin_.SetCurSel(static_cast<int>(s.origin));
        ShowLength(x_, s.originOffsetX, 3);
        ShowLength(y_, s.originOffsetY, 3);
        ShowLength(width_, s.width, 3);
        CQN_Color common;
        // A return of 0 is the case in which a common fill was found; otherwise the effect's own
        // first colour stays.
        if (GetSelection() != nullptr && GetSelection()->GetCommonFillColor(common) == 0)
            s.color1 = common;
        // Keeps the two ray colours apart: a white first colour gets black as its partner, and any
        // other first colour gets FromRgb(1, 1, 1).
        s.color2 = s.color1.IsWhite() ? CQN_Color::FromRgb(0, 0, 0) : CQN_Color::FromRgb(1, 1, 1);
        color1_.SetColor(s.color1, true);
        color2_.SetColor(s.color2, true);
        keep_.SetCheck(s.keepOriginal);
        PreviewIfAuto();
    }

    // Copies the whole dialog into the settings. An angle or total that cannot be read leaves its
    // old setting and does not stop the save; a total that reads below 1 does, with false.
    bool SaveControls() override
    {
        CQN_VeskFxRaysSettings& s = fx_->settings;
        double value = 0;
        if (ReadNumber(angle_, value))
            s.angle = KeepAngle(value);
        if (ReadNumber(total_, value)) {
            if (value < 1)
                return false;
            // The cap is applied before the cast, which drops the fraction: 350 is stored as 200
            // and 12.7 as 12.
            s.count = static_cast<std::int32_t>(std::min(value, 200.0));
        }
        // A list without a selection reports a negative index; the max turns that into row 0, so
        // the cast gets the first entry instead of a negative value.
        s.fillType = static_cast<RaysFill>(std::max(0, fillType_.GetCurSel()));
        s.origin = static_cast<RaysOrigin>(std::max(0, origin_.GetCurSel()));
        (void)ReadLength(x_, s.originOffsetX);
        (void)ReadLength(y_, s.originOffsetY);
        (void)ReadLength(width_, s.width);
        s.keepOriginal = keep_.IsChecked();
        s.applyIndividually = individually_.IsChecked();
        s.color1 = color1_.GetColor();
        s.color2 = color2_.GetColor();
        return true;
    }

    // Handles an edited box by comparing the sender's address with the members. An unreadable
    // angle or length keeps its setting but still leads to a preview, whereas an unreadable total,
    // or one below 1, returns false before it.
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        CQN_VeskFxRaysSettings& s = fx_->settings;
        double value = 0;
        if (sender == &angle_) {
            if (ReadNumber(angle_, value))
                s.angle = KeepAngle(value);
        } else if (sender == &total_) {
            if (!ReadNumber(total_, value) || value < 1)
                return false;
            s.count = static_cast<std::int32_t>(std::min(value, 200.0));
        } else if (sender == &x_ || sender == &y_ || sender == &width_) {
            auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
            // One reference stands for whichever of the three settings belongs to the sender, so
            // reading, storing and showing are written once. The local value is copied over only
            // after a successful read.
            double& field = sender == &x_ ? s.originOffsetX : sender == &y_ ? s.originOffsetY : s.width;
            if (ReadLength(*box, value)) {
                field = value;
                ShowLength(*box, value, 3);
            }
        } else {
            return false;
        }
        PreviewIfAuto();
        return true;
    }

    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        // The base class gets the command first, and what it handles never reaches the switch.
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        CQN_VeskFxRaysSettings& s = fx_->settings;
        switch (id) {
        case FillType:
            // A drop list sends other notifications as well; only a changed selection may alter
            // the setting and start a preview.
            if (info.code != CommandCode::SelectionChanged)
                return false;
            s.fillType = static_cast<RaysFill>(std::max(0, fillType_.GetCurSel()));
            ShowFields();
            break;
        case Origin:
            if (info.code != CommandCode::SelectionChanged)
                return false;
            s.origin = static_cast<RaysOrigin>(std::max(0, origin_.GetCurSel()));
            break;
        case Color1:
        case Color2: {
            CQN_Color& stored = id == Color1 ? s.color1 : s.color2;
            const CQN_Color& picked = (id == Color1 ? color1_ : color2_).GetColor();
            // Picking the colour that is already stored counts as handled but skips the preview,
            // since the result would be the same.
            if (picked == stored)
                return true;
            stored = picked;
            break;
        }
        case KeepOriginal: s.keepOriginal = keep_.IsChecked(); break;
        case Individually: s.applyIndividually = individually_.IsChecked(); break;
        default: return false;
        }
        PreviewIfAuto();
        return true;
    }

    /// The rays lie inside the selected shapes: the preview goes in front of
    /// the design, or the shapes would hide it.
    void ShowPreview() override { ShowResultPreview(0); }

private:
    /// The stored angle: the remainder by 360 with the typed value's sign.
    static std::int32_t KeepAngle(double typed)
    {
        // The fraction is cut before the remainder is taken, and fmod keeps the sign of its first
        // argument: 725.9 becomes 5, 360 becomes 0 and -450 becomes -90. Infinity or NaN makes the
        // remainder NaN, which the next line turns into 0 because casting it to an integer would
        // be undefined.
        const double folded = std::fmod(std::trunc(typed), 360.0);
        return std::isfinite(folded) ? static_cast<std::int32_t>(folded) : 0;
    }

    /// Angle for "Lines" and "Radial", Total for "Radial", Width otherwise.
    void ShowFields()
    {
        // Total and width exclude each other: "Radial" shows the total, "Circle" and "Lines" show
        // the width.
        const RaysFill fill = fx_->settings.fillType;
        const bool angle = fill != RaysFill::Circle;
        const bool total = fill == RaysFill::Radial;
        (void)angle_.Show(angle);
        (void)angleLabel_.Show(angle);
        (void)total_.Show(total);
        (void)totalLabel_.Show(total);
        (void)width_.Show(!total);
        (void)widthLabel_.Show(!total);
    }

    // Refers to the effect that CreateEffect returned by reference; this class does not delete it.
    // Null until LoadControls has run.
    CQN_VeskFxRays* fx_ = nullptr;
    CQN_ControlDropList fillType_, origin_;
    CQN_ControlEditBox angle_, total_;
    CQN_ControlEditBoxMeasure width_, x_, y_;
    CQN_ControlColorButton color1_, color2_;
    CQN_ControlCheckBox keep_, individually_;
    CQN_ControlStaticText angleLabel_, totalLabel_, widthLabel_;
};

// Rounds, bevels or insets corners by a radius that must be above zero. Unlike the rays dialog it
// has its own ApplyEffect, because its order of steps differs from the usual one.
class CQN_VeskFxDialog_RoundCorners : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    enum Item { Corner = 1807, Radius = 2646 };

    static Layout Template()
    {
        return Window("Round Corners", Column({Form({{"Corner:", DropDown(Corner)}, {"Radius:", Measure(Radius)}}),
                                               PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(corner_, Corner);
        (void)Bind(radius_, Radius);
        return true;
    }
    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxRoundCorners>(0);
        // Row order has to match the values of RoundCornerType, as the index is cast in both
        // directions.
        for (const char* text : {"Bevel", "Rounded", "Rounded Inset"})
            (void)corner_.AddString(CQN_WideString(text));
        PrepareBox(radius_, EditInputMode::UnsignedDecimal, -99, 99, 0.1);
        return true;
    }
    void ApplyUnits(MeasureUnit unit) override { radius_.SetUnit(unit, true); }
    void UpdateControls() override
    {
        // The radius from the application options replaces whatever the effect held, so the dialog
        // starts from that option each time the controls are updated.
        fx_->settings.radius = GetAppOptions().roundedcorner_radius;
        (void)corner_.SetCurSel(static_cast<int>(fx_->settings.cornerType));
        (void)radius_.SetDouble(fx_->settings.radius, 0, 3, true);
        // The box is in inches so far: the unit change converts what it shows.
        SetUnits(GetHost().GetDocumentUnits());
        PreviewIfAuto();
    }
    bool SaveControls() override
    {
        double value = 0;
        // When no new length comes back, the stored radius stands and the save still succeeds. The
        // corner type is not read here, as OnCommand stores it at the moment it is picked.
        if (!ReadShownLength(radius_, fx_->settings.radius, 3, value))
            return true;
        if (value <= 0)
            return false;
        fx_->settings.radius = value;
        return true;
    }
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        double value = 0;
        if (sender != &radius_ || !ReadLength(radius_, value))
            return false;
        // Zero or a negative radius is refused, and the box is set back to the last accepted
        // radius so that it does not show a value the effect lacks.
        if (value <= 0) {
            ShowLength(radius_, fx_->settings.radius, 2);
            return false;
        }
        fx_->settings.radius = value;
        ShowLength(radius_, value, 3);
        PreviewIfAuto();
        return true;
    }
    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        if (id != Corner || info.code != CommandCode::SelectionChanged)
            return false;
        fx_->settings.cornerType = static_cast<RoundCornerType>(std::max(0, corner_.GetCurSel()));
        PreviewIfAuto();
        return true;
    }

    /// Apply before the selection goes, and no refit.
    bool ApplyEffect() override
    {
        // A refused radius ends the apply here, before the effect runs or the selection is
        // cleared.
        if (!SaveControls())
            return false;
        (void)GetEffect()->Apply();
        if (GetSelection() != nullptr)
            GetSelection()->Clear();
        (void)GetEffect()->CommitToObjects(undo_.get());
        // Runs last, after the changed objects have been recorded in the undo action. That action
        // was only lent to CommitToObjects and still belongs to the dialog.
        FinishApply();
        return true;
    }
    /// Rounded, bevelled and inset corners lie within the original outline:
    /// the preview is drawn in place of the selected objects, where a preview
    /// behind filled shapes would be hidden.
    void ShowPreview() override { ShowResultPreview(1); }

private:
    CQN_VeskFxRoundCorners* fx_ = nullptr;
    CQN_ControlDropList corner_;
    CQN_ControlEditBoxMeasure radius_;
};

} // namespace

// The caller owns the dialog. Kinds other than 13 and 14 give null, so the result has to be tested
// before use.
std::unique_ptr<CQN_VeskFxDialog> MakeRaysCornersDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    switch (kind) {
    case 13: return std::make_unique<CQN_VeskFxDialog_Rays>(host, selection);
    case 14: return std::make_unique<CQN_VeskFxDialog_RoundCorners>(host, selection);
    default: return nullptr;
    }
}

// Registers the layout functions themselves, which are static, so a layout can be built without a
// dialog object.
void RegisterRaysCornersTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(kRaysTemplate, &CQN_VeskFxDialog_Rays::Template);
    templates.Register(kRoundCornersTemplate, &CQN_VeskFxDialog_RoundCorners::Template);
}
