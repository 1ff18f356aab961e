// The cone wrapper: the cone's sizes typed as diameter, radius or
// circumference and as slant or vertical height, the design's offset and
// scale on the flat template, all remembered in the options.
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"

#include "effects/VesselWraps.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "ui/controls/Lists.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kWrapperTemplate = 810;

// The settings hold the sizes in one form only: two diameters and the slant height. Radius,
// circumference and vertical height exist just in the boxes and are converted on each read and
// show. LoadControls fills the settings from the options, and a successful save copies them back.
class CQN_VeskFxDialog_Wrapper : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    // A plain enum, so that the items convert to int for Bind and for the comparisons in
    // OnCommand.
    enum Item {
        TopKind = 1807, Top = 1599, BottomKind = 1978, Bottom = 1952, HeightKind = 1979, Height = 1946,
        AddTemplate = 2416, OffsetX = 1977, OffsetY = 1976, ScaleX = 1980, ScaleY = 1981, KeepProportions = 1982,
    };

    static Layout Template()
    {
        return Window("Cone Wrapper",
                      Column({Group("Settings",
                                    Column({Row({DropDown(TopKind).Name("Top size"), Measure(Top).Name("Top size value")}),
                                            Row({DropDown(BottomKind).Name("Bottom size"),
                                                 Measure(Bottom).Name("Bottom size value")}),
                                            Row({DropDown(HeightKind).Name("Height"), Measure(Height).Name("Height value")}),
                                            CheckBox(AddTemplate, "Add Template"),
                                            Form({{"X Offset:", Measure(OffsetX)},
                                                  {"Y Offset:", Measure(OffsetY)},
                                                  {"X Scale:", Measure(ScaleX)},
                                                  {"Y Scale:", Measure(ScaleY)}}),
                                            CheckBox(KeepProportions, "Keep Proportions")})),
                              PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(top_, Top);
        (void)Bind(bottom_, Bottom);
        (void)Bind(height_, Height);
        (void)Bind(topKind_, TopKind);
        (void)Bind(bottomKind_, BottomKind);
        (void)Bind(heightKind_, HeightKind);
        (void)Bind(addTemplate_, AddTemplate);
        (void)Bind(offsetX_, OffsetX);
        (void)Bind(offsetY_, OffsetY);
        (void)Bind(scaleX_, ScaleX);
        (void)Bind(scaleY_, ScaleY);
        (void)Bind(keep_, KeepProportions);
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        // The other methods reach the settings through fx_ without a check, so this must come
        // before them. The effect is not deleted by the dialog.
        fx_ = &CreateEffect<CQN_VeskFxWrapper>(1);
        for (CQN_ControlEditBoxMeasure* box : {&top_, &bottom_, &height_})
            PrepareBox(*box, EditInputMode::UnsignedDecimal, 0.01, 100, 0.25);
        for (CQN_ControlEditBoxMeasure* box : {&offsetX_, &offsetY_})
            PrepareBox(*box, EditInputMode::SignedDecimal, -100, 100, 0.1);
        for (CQN_ControlEditBoxMeasure* box : {&scaleX_, &scaleY_}) {
            PrepareBox(*box, EditInputMode::UnsignedInteger, 0, 300, 5);
            // The scale boxes hold percentages. ApplyUnits leaves them out of its list for that
            // reason: the document's unit would otherwise replace the percent sign.
            box->SetUnit(MeasureUnit::Percent, false);
        }
        // The position in the list is the kind that ReadDiameter and ShowDiameter switch on: 0
        // diameter, 1 radius, 2 circumference. The texts can be changed, but not their order. The
        // bottom list follows the same order.
        for (const char* text : {"Top Diameter", "Top Radius", "Top Circumference"})
            (void)topKind_.AddString(CQN_WideString(text));
        for (const char* text : {"Bottom Diameter", "Bottom Radius", "Bottom Circumference"})
            (void)bottomKind_.AddString(CQN_WideString(text));
        // Here 0 is the slant height and 1 the vertical height; ReadSlantHeight and
        // ShowSlantHeight test for 1.
        for (const char* text : {"Slant Height", "Vertical Height"})
            (void)heightKind_.AddString(CQN_WideString(text));
        // The remembered values replace whatever the new effect started with. The three kinds are
        // not among them, so a new dialog begins with diameters and the slant height.
        const CQN_VeskAppOptions& o = GetAppOptions();
        CQN_VeskFxWrapperSettings& s = fx_->settings;
        s.topDiameter = o.fx_wrapper_td;
        s.bottomDiameter = o.fx_wrapper_bd;
        s.slantHeight = o.fx_wrapper_sh;
        s.addTemplate = o.fx_wrapper_at;
        s.offsetX = o.fx_wrapper_x;
        s.offsetY = o.fx_wrapper_y;
        s.scaleX = o.fx_wrapper_w;
        s.scaleY = o.fx_wrapper_h;
        s.keepProportions = o.fx_wrapper_kp;
        return true;
    }

    void ApplyUnits(MeasureUnit unit) override
    {
        for (CQN_ControlEditBoxMeasure* box : {&top_, &bottom_, &height_, &offsetX_, &offsetY_})
            box->SetUnit(unit, true);
    }

    void UpdateControls() override
    {
        const CQN_VeskFxWrapperSettings& s = fx_->settings;
        // The unit is set before the lengths are shown, so that they are filled in for the
        // document's unit.
        SetUnits(GetHost().GetDocumentUnits());
        (void)topKind_.SetCurSel(topKindValue_);
        (void)bottomKind_.SetCurSel(bottomKindValue_);
        (void)heightKind_.SetCurSel(heightKindValue_);
        ShowDiameter(top_, topKindValue_, s.topDiameter);
        ShowDiameter(bottom_, bottomKindValue_, s.bottomDiameter);
        ShowSlantHeight();
        ShowLength(offsetX_, s.offsetX, 3);
        ShowLength(offsetY_, s.offsetY, 3);
        // The setting is a factor and the box a percentage. ShowScale rounds to the nearest whole
        // number and does not cut: 0.29 * 100 comes out slightly below 29 in floating point and
        // would otherwise show as 28.
        ShowScale(scaleX_, s.scaleX);
        ShowScale(scaleY_, s.scaleY);
        addTemplate_.SetCheck(s.addTemplate);
        keep_.SetCheck(s.keepProportions);
        PreviewIfAuto();
    }

    bool SaveControls() override
    {
        CQN_VeskFxWrapperSettings& s = fx_->settings;
        // The diameters must be read before the height: a vertical height is turned into a slant
        // with the difference of the radii, which has to be the current one. The first bad box
        // ends the reading, but sizes already accepted stay in the settings.
        if (!ReadDiameter(top_, topKindValue_, s.topDiameter) || !ReadDiameter(bottom_, bottomKindValue_, s.bottomDiameter) ||
            !ReadSlantHeight())
            return false;
        // A side shorter than the difference of the radii cannot join the two
        // rims: the effect refuses it, so the dialog stays open and says why.
        if (s.slantHeight < RadiusDifference()) {
            (void)ShowErrorBoxFormatted(
                this, CQN_WideString(u"Invalid Input"),
                CQN_WideString(
                    u"The slant height must be at least the difference between the top and bottom radii."));
            return false;
        }
        s.addTemplate = addTemplate_.IsChecked();
        (void)ReadLength(offsetX_, s.offsetX);
        (void)ReadLength(offsetY_, s.offsetY);
        // While proportions are kept, each of these reads sets both scales, so the Y box, read
        // last, decides. An edit in either box updates the other one, which keeps the two equal.
        if (!ReadScale(scaleX_, true) || !ReadScale(scaleY_, false))
            return false;
        s.keepProportions = keep_.IsChecked();
        // Reached only when the checks above have passed, so refused input never gets into the
        // options.
        Remember();
        return true;
    }

    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        CQN_VeskFxWrapperSettings& s = fx_->settings;
        // Both diameters take the same path: read the box in its present measure, store the
        // diameter, then write it back in that measure with three decimals. A size of 0 or less,
        // or no number, leaves the stored diameter and the preview alone.
        if (sender == &top_ || sender == &bottom_) {
            const bool top = sender == &top_;
            CQN_ControlEditBoxMeasure& box = top ? top_ : bottom_;
            const int kind = top ? topKindValue_ : bottomKindValue_;
            double& diameter = top ? s.topDiameter : s.bottomDiameter;
            if (!ReadDiameter(box, kind, diameter))
                return false;
            ShowDiameter(box, kind, diameter);
        } else if (sender == &height_) {
            if (!ReadSlantHeight())
                return false;
            ShowSlantHeight();
        } else if (sender == &offsetX_ || sender == &offsetY_) {
            // The cast holds because the sender has just been compared with two members of this
            // very type.
            auto& box = *static_cast<CQN_ControlEditBoxMeasure*>(sender);
            // Offsets may be negative or zero, so nothing is refused here; the box is rewritten
            // from the setting whether or not the text could be read.
            double& offset = sender == &offsetX_ ? s.offsetX : s.offsetY;
            (void)ReadLength(box, offset);
            ShowLength(box, offset, 3);
        } else if (sender == &scaleX_ || sender == &scaleY_) {
            if (!ReadScale(*static_cast<CQN_ControlEditBoxMeasure*>(sender), sender == &scaleX_))
                return false;
            // ReadScale has then stored the same value in both scales, so scaleX is right for the
            // other box even when Y was the one typed.
            if (s.keepProportions)
                ShowScale(sender == &scaleX_ ? scaleY_ : scaleX_, s.scaleX);
        } else {
            return false;
        }
        PreviewIfAuto();
        return true;
    }

    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        // The base class gets each command first; only what it does not handle is looked at below.
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        CQN_VeskFxWrapperSettings& s = fx_->settings;
        if ((id == TopKind || id == BottomKind || id == HeightKind) && info.code == CommandCode::SelectionChanged) {
            // The stored size stays; only the measure it is shown in changes.
            if (id == TopKind) {
                (void)ReadDiameter(top_, topKindValue_, s.topDiameter);
                // The box was read under the old kind just before, and that order matters. A 4
                // typed as a diameter is stored as 4 and then shown as radius 2. Had the kind
                // changed first, the 4 would have been taken for a radius and stored as 8. A
                // negative index, meaning no choice, becomes 0.
                topKindValue_ = std::max(0, topKind_.GetCurSel());
                ShowDiameter(top_, topKindValue_, s.topDiameter);
            } else if (id == BottomKind) {
                (void)ReadDiameter(bottom_, bottomKindValue_, s.bottomDiameter);
                bottomKindValue_ = std::max(0, bottomKind_.GetCurSel());
                ShowDiameter(bottom_, bottomKindValue_, s.bottomDiameter);
            } else {
                (void)ReadSlantHeight();
                // The same order as for the diameters: the text belongs to the old kind of height
                // until it has been read.
                heightKindValue_ = std::max(0, heightKind_.GetCurSel());
                ShowSlantHeight();
            }
            return true;
        }
        if (id == KeepProportions) {
            // Ticking the box changes no scale by itself and asks for no preview; the scales
            // become equal at the next ReadScale.
            s.keepProportions = keep_.IsChecked();
            return true;
        }
        if (id == AddTemplate) {
            s.addTemplate = addTemplate_.IsChecked();
            // The template is part of the result, so this switch refreshes the preview at once.
            PreviewIfAuto();
            return true;
        }
        return false;
    }

private:
    /// A size typed as diameter (0), radius (1) or circumference (2).
    bool ReadDiameter(const CQN_ControlEditBoxMeasure& box, int kind, double& diameter) const
    {
        // Read into a local, so that a refused size leaves the diameter untouched. A radius of 1.5
        // is stored as 3, and a circumference of 9.425 as 9.425 / pi, about 3.
        double x = 0;
        if (!ReadLength(box, x) || x <= 0)
            return false;
        switch (kind) {
        case 0: diameter = x; break;
        case 1: diameter = 2 * x; break;
        case 2: diameter = x / std::numbers::pi; break;
        default: break;
        }
        return true;
    }
    // The reverse of ReadDiameter; the two must change together. A stored diameter of 3 shows as
    // 3, 1.5 or 9.425.
    void ShowDiameter(CQN_ControlEditBoxMeasure& box, int kind, double diameter)
    {
        switch (kind) {
        case 0: ShowLength(box, diameter, 3); break;
        case 1: ShowLength(box, diameter * 0.5, 3); break;
        case 2: ShowLength(box, diameter * std::numbers::pi, 3); break;
        default: break;
        }
    }
    /// The difference of the radii: the cone's side seen from above.
    [[nodiscard]] double RadiusDifference() const
    {
        // The absolute value makes it irrelevant which rim is wider: diameters of 10 and 4 give 5
        // - 2 = 3 either way, and equal rims give 0.
        return std::abs(fx_->settings.bottomDiameter / 2 - fx_->settings.topDiameter / 2);
    }
    bool ReadSlantHeight()
    {
        double x = 0;
        if (!ReadLength(height_, x) || x <= 0)
            return false;
        const double c = RadiusDifference();
        // The slant is the long side of a right triangle whose short sides are the radii's
        // difference and the vertical height. With a difference of 3, a vertical height of 4 is
        // stored as sqrt(9 + 16) = 5. A slant height is stored as typed.
        fx_->settings.slantHeight = heightKindValue_ == 1 ? std::sqrt(c * c + x * x) : x;
        return true;
    }
    void ShowSlantHeight()
    {
        const double slant = fx_->settings.slantHeight;
        // The reverse of ReadSlantHeight: slant 5 and difference 3 give sqrt(25 - 9) = 4. With
        // slant 2 the root would be taken of 4 - 9; the limit at 0 keeps that from becoming NaN in
        // the box.
        const double c = RadiusDifference();
        // A side shorter than the radii's difference has no vertical height: 0.
        const double shown = heightKindValue_ == 1 ? std::sqrt(std::max(0.0, slant * slant - c * c)) : slant;
        ShowLength(height_, shown, 3);
    }
    /// A whole percentage above 0; with keep proportions both scales take it.
    bool ReadScale(const CQN_ControlEditBoxMeasure& box, bool isX)
    {
        double v = 0;
        // A box without a number keeps the scale and is no error.
        if (!ReadNumber(box, v))
            return true;
        // The fraction is dropped before dividing: 87.9 becomes 0.87. Anything below 1 percent
        // turns into 0 and is refused by the next check.
        const double s = std::trunc(v) / 100;
        if (s <= 0)
            return false;
        CQN_VeskFxWrapperSettings& settings = fx_->settings;
        (isX ? settings.scaleX : settings.scaleY) = s;
        if (settings.keepProportions)
            settings.scaleX = settings.scaleY = s;
        return true;
    }
    /// A whole percentage: 1.5 shows as "150 %".
    static void ShowScale(CQN_ControlEditBoxMeasure& box, double scale)
    {
        (void)box.SetInt(int(std::lround(scale * 100)), true);
    }
    // The counterpart of the copying in LoadControls, field by field. A new setting has to be
    // added in both places, or it is lost when the dialog closes.
    void Remember() const
    {
        CQN_VeskAppOptions& o = GetAppOptions();
        const CQN_VeskFxWrapperSettings& s = fx_->settings;
        o.fx_wrapper_td = s.topDiameter;
        o.fx_wrapper_bd = s.bottomDiameter;
        o.fx_wrapper_sh = s.slantHeight;
        o.fx_wrapper_at = s.addTemplate;
        o.fx_wrapper_x = s.offsetX;
        o.fx_wrapper_y = s.offsetY;
        o.fx_wrapper_w = s.scaleX;
        o.fx_wrapper_h = s.scaleY;
        o.fx_wrapper_kp = s.keepProportions;
    }

    // The current choice of each list, kept apart from the control because OnCommand still needs
    // the old kind after the list has already changed.
    int topKindValue_ = 0, bottomKindValue_ = 0, heightKindValue_ = 0;
    CQN_VeskFxWrapper* fx_ = nullptr;
    CQN_ControlEditBoxMeasure top_, bottom_, height_;
    CQN_ControlDropList topKind_, bottomKind_, heightKind_;
    CQN_ControlCheckBox addTemplate_;
    CQN_ControlEditBoxMeasure offsetX_, offsetY_, scaleX_, scaleY_;
    CQN_ControlCheckBox keep_;
};

} // namespace

// Answers for one kind only and gives null for the others, so the caller must check. The caller
// owns the dialog.
std::unique_ptr<CQN_VeskFxDialog> MakeWrapperDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    return kind == 20 ? std::make_unique<CQN_VeskFxDialog_Wrapper>(host, selection) : nullptr;
}

void RegisterWrapperTemplate() { GetDialogTemplates().Register(kWrapperTemplate, &CQN_VeskFxDialog_Wrapper::Template); }
