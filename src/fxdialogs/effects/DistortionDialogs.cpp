// 3D rotate, arch, barrel distortion, bridge warp and bulge: the dialogs
// that reshape the selection through one mapping each.
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"
#include "panels/PanelHost.h"

#include "effects/ArchBulge.h"
#include "effects/BridgeWarp.h"
#include "effects/PlainEffects.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/DialogTemplates.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Builds the five dialogs that each edit the settings of one effect: a factory picks the dialog
// class by effect kind, and a second function registers the layouts under their template numbers.
// A dialog binds its controls to item ids, creates its effect, and then moves values between the
// effect's settings and the controls. An accepted box edit goes into the settings at once and is
// followed by PreviewIfAuto, while SaveControls reads the boxes once more. The later steps work
// through the fx_ pointer, so controls must be attached and loaded before values are shown, edited
// or saved.
constexpr int k3dRotateTemplate = 817;
// The five numbers stand again beside kinds 1 to 5 in kTemplates of EffectDialogs.cpp. Changing
// one here alone would make the lookup and the registration disagree.
constexpr int kArchTemplate = 819;
constexpr int kBarrelTemplate = 861;
constexpr int kBridgeWarpTemplate = 943;
constexpr int kBulgeTemplate = 820;

// --- 3D rotate -----------------------------------------------------------------------

class CQN_VeskFxDialog_3dRotate : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    // The index ties everything together: box i, slider i and Value(i) are the same quantity, 0 to
    // 2 for the X, Y and Z angles and 3 for the perspective. The slider ids jump from 1805 to
    // 1969, so they are listed and not computed.
    static constexpr std::array<int, 4> kBoxes{1972, 1973, 1974, 1975};
    static constexpr std::array<int, 4> kSliders{1805, 1969, 1970, 1971};

    static Layout Template()
    {
        // The ids are written out as literals in the rows below and must match kBoxes and
        // kSliders, through which AttachControls binds the controls. Box and slider of a row share
        // one name.
        auto row = [](int box, int slider, const char* name) {
            return Row({Edit(box).Chars(6).Name(name), Slider(slider).Grow(1).Name(name)});
        };
        return Window("3D Rotate", Column({Form({{"X Rotation:", row(1972, 1805, "X Rotation")},
                                                 {"Y Rotation:", row(1973, 1969, "Y Rotation")},
                                                 {"Z Rotation:", row(1974, 1970, "Z Rotation")},
                                                 {"Perspective:", row(1975, 1971, "Perspective")}}),
                                           PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        for (std::size_t i = 0; i < 4; ++i) {
            (void)Bind(boxes_[i], kBoxes[i]);
            (void)Bind(sliders_[i], kSliders[i]);
        }
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        // CreateEffect returns a reference and fx_ keeps its address. The pointer is null before
        // this line, so Value() must not be called earlier.
        fx_ = &CreateEffect<CQN_VeskFx3dRotate>(1);
        for (std::size_t i = 0; i < 3; ++i) {
            PrepareBox(boxes_[i], EditInputMode::SignedInteger, -360, 360, 10);
            (void)sliders_[i].SetRange(-360, 360);
        }
        PrepareBox(boxes_[3], EditInputMode::UnsignedDecimal, 0, 360, 5);
        (void)sliders_[3].SetRange(0, 100);
        return true;
    }

    void UpdateControls() override
    {
        SetUnits(GetHost().GetDocumentUnits());
        for (std::size_t i = 0; i < 4; ++i) {
            // The settings are doubles but the controls take whole numbers: an angle of 44.6
            // appears as 45 in both box and slider, and the stored 44.6 is not changed here.
            const int value = static_cast<int>(std::lround(Value(i)));
            (void)boxes_[i].SetInt(value, true);
            (void)sliders_[i].SetPos(value);
        }
        PreviewIfAuto();
    }

    // A box that cannot be read leaves its setting as it was and does not fail the save. Only a
    // readable perspective outside 0 to 100 returns false.
    bool SaveControls() override
    {
        for (std::size_t i = 0; i < 3; ++i) {
            double value = 0;
            // The fraction is dropped before KeepAngle sees the number, so 30.9 is passed on as
            // 30.
            if (ReadNumber(boxes_[i], value))
                Value(i) = CQN_VeskFx3dRotateSettings::KeepAngle(std::trunc(value));
        }
        double perspective = 0;
        if (ReadNumber(boxes_[3], perspective)) {
            // Truncation comes before the range test: 100.6 becomes 100 and is accepted, while 101
            // is refused.
            perspective = std::trunc(perspective);
            if (perspective < 0 || perspective > 100)
                return false;
            fx_->settings.perspective = perspective;
        }
        return true;
    }

    // Recognises the edited box by its address, stores the value and moves the slider to match. A
    // sender that is none of the four boxes gives false.
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        for (std::size_t i = 0; i < 4; ++i) {
            if (sender != &boxes_[i])
                continue;
            double value = 0;
            if (!ReadNumber(boxes_[i], value))
                return false;
            if (i < 3) {
                Value(i) = CQN_VeskFx3dRotateSettings::KeepAngle(std::trunc(value));
            } else {
                // The return comes before the setting and the slider are touched, so both keep the
                // last accepted perspective.
                if (value < 0 || value > 100)
                    return false;
                Value(i) = value;
            }
            (void)sliders_[i].SetPos(static_cast<int>(std::lround(Value(i))));
            PreviewIfAuto();
            return true;
        }
        return false;
    }

    // The counterpart of OnControlNotify: here the slider leads and the box is rewritten from it.
    bool OnHScroll(int itemId, int /*position*/) override
    {
        for (std::size_t i = 0; i < 4; ++i) {
            if (itemId != kSliders[i])
                continue;
            // The position is read from the slider itself; the handler's own position argument is
            // not used.
            const int position = sliders_[i].GetPos();
            (void)boxes_[i].SetInt(position, true);
            if (i < 3)
                Value(i) = CQN_VeskFx3dRotateSettings::KeepAngle(position);
            else if (position >= 0 && position <= 100)
                Value(i) = position;
            PreviewIfAuto();
            return true;
        }
        return false;
    }

private:
    // Returns a reference, so the same call serves for reading and for assigning. Any index above
    // 2 lands on the perspective.
    double& Value(std::size_t i)
    {
        CQN_VeskFx3dRotateSettings& s = fx_->settings;
        return i == 0 ? s.angleX : i == 1 ? s.angleY : i == 2 ? s.angleZ : s.perspective;
    }

    CQN_VeskFx3dRotate* fx_ = nullptr;
    std::array<CQN_ControlEditBox, 4> boxes_;
    std::array<CQN_ControlSlider, 4> sliders_;
};

// --- arch ------------------------------------------------------------------------------

class CQN_VeskFxDialog_Arch : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    // Template lays the controls out under these ids and AttachControls finds them by the same
    // ids, so both follow a change made here.
    enum Item { Width = 1988, Height = 1989, Start = 1990, Position = 1807, Align = 1991 };

    static Layout Template()
    {
        return Window("Arch", Column({Form({{"X Diameter:", Measure(Width)},
                                            {"Y Diameter:", Measure(Height)},
                                            {"Start Offset:", Measure(Start)},
                                            {"Text Position:", DropDown(Position)},
                                            {"Align:", DropDown(Align)}}),
                                      PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(width_, Width);
        (void)Bind(height_, Height);
        (void)Bind(start_, Start);
        (void)Bind(position_, Position);
        (void)Bind(align_, Align);
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxArch>(1);
        // The lower limit of 0.01 keeps both diameters above zero, in line with the tests that
        // refuse values of zero or less. The start offset below may be negative.
        PrepareBox(width_, EditInputMode::UnsignedDecimal, 0.01, 100, 0.25);
        PrepareBox(height_, EditInputMode::UnsignedDecimal, 0.01, 100, 0.25);
        PrepareBox(start_, EditInputMode::SignedDecimal, -100, 100, 0.25);
        // The order of the strings is part of the stored data: the selected index goes straight
        // into textPosition, so "Left" is 2. Reordering them would change the meaning of existing
        // settings, and the same holds for the align list.
        for (const char* text : {"Top", "Bottom", "Left", "Right"})
            (void)position_.AddString(CQN_WideString(text));
        for (const char* text : {"Outside", "Inside"})
            (void)align_.AddString(CQN_WideString(text));
        return true;
    }

    void ApplyUnits(MeasureUnit unit) override
    {
        // Only the three length boxes carry a unit; the two lists do not.
        for (CQN_ControlEditBox* box : {&width_, &height_, &start_})
            box->SetUnit(unit, true);
    }

    void UpdateControls() override
    {
        // The document's units are set before the lengths below are written to their boxes.
        SetUnits(GetHost().GetDocumentUnits());
        (void)position_.SetCurSel(fx_->settings.textPosition);
        (void)align_.SetCurSel(fx_->settings.align);
        ShowLength(width_, fx_->settings.width, 3);
        ShowLength(height_, fx_->settings.height, 3);
        ShowLength(start_, fx_->settings.startOffset, 3);
        PreviewIfAuto();
    }

    // An unreadable length keeps its old setting, but a readable diameter of zero or less ends the
    // save with false. The start offset has no such test, since either sign is valid.
    bool SaveControls() override
    {
        double value = 0;
        if (ReadLength(width_, value)) {
            if (value <= 0)
                return false;
            fx_->settings.width = value;
        }
        if (ReadLength(height_, value)) {
            if (value <= 0)
                return false;
            fx_->settings.height = value;
        }
        if (ReadLength(start_, value))
            fx_->settings.startOffset = value;
        // OnControlNotify does not handle the two lists, so their selection enters the settings
        // here.
        fx_->settings.textPosition = position_.GetCurSel();
        fx_->settings.align = align_.GetCurSel();
        return true;
    }

    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        double value = 0;
        if (sender == &width_ || sender == &height_) {
            // The cast holds because the sender has just been matched to one of two edit boxes.
            // The value is tested only after a successful read, as || stops at the first true
            // operand.
            if (!ReadLength(*static_cast<CQN_ControlEditBox*>(sender), value) || value <= 0)
                return false;
            (sender == &width_ ? fx_->settings.width : fx_->settings.height) = value;
        } else if (sender == &start_) {
            if (!ReadLength(start_, value))
                return false;
            fx_->settings.startOffset = value;
        } else {
            // Senders other than the three length boxes, the lists among them, leave here without
            // a preview.
            return false;
        }
        PreviewIfAuto();
        return true;
    }

private:
    CQN_VeskFxArch* fx_ = nullptr;
    CQN_ControlEditBoxMeasure width_, height_, start_;
    CQN_ControlDropList position_, align_;
};

// --- barrel distortion -------------------------------------------------------------------

class CQN_VeskFxDialog_BarrelDistortion : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    static constexpr int kThreshold = 2034;

    static Layout Template()
    {
        return Window("Barrel Distortion",
                      Column({Form({{"Threshold:", Edit(kThreshold).Chars(6)}}), PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(threshold_, kThreshold);
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxBarrelDistortion>(1);
        // The same limits of -100 and 100 are tested again in SaveControls and OnControlNotify
        // before a value is stored.
        PrepareBox(threshold_, EditInputMode::SignedInteger, -100, 100, 1);
        return true;
    }

    void UpdateControls() override
    {
        (void)threshold_.SetInt(fx_->settings.threshold, true);
        PreviewIfAuto();
    }

    bool SaveControls() override
    {
        double value = 0;
        // Text that does not read as a number counts as no change: the save succeeds and the
        // previous threshold stays.
        if (!ReadNumber(threshold_, value))
            return true;
        if (value < -100 || value > 100)
            return false;
        // The range has been checked, so the value fits the integer. The cast drops a fraction
        // toward zero, which would turn -99.7 into -99.
        fx_->settings.threshold = static_cast<std::int32_t>(value);
        return true;
    }

    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        double value = 0;
        if (sender != &threshold_ || !ReadNumber(threshold_, value))
            return false;
        // An out-of-range entry is undone on screen. With 20 stored and 150 typed, the box shows
        // 20 again, the setting is untouched and no preview runs.
        if (value < -100 || value > 100) {
            (void)threshold_.SetInt(fx_->settings.threshold, true);
            return false;
        }
        fx_->settings.threshold = static_cast<std::int32_t>(value);
        PreviewIfAuto();
        return true;
    }

private:
    CQN_VeskFxBarrelDistortion* fx_ = nullptr;
    CQN_ControlEditBox threshold_;
};

// --- bridge warp ----------------------------------------------------------------------------

class CQN_VeskFxDialog_BridgeWarp : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    // Top to ScaleHeight must stay consecutive and in the order of Value(), because AttachControls
    // computes their ids by counting up from Top.
    enum Item { Straight = 2314, Sync = 2315, Top = 2316, Bottom = 2317, ScaleWidth = 2318, ScaleHeight = 2319 };

    static Layout Template()
    {
        return Window("Bridge Warp", Column({Form({{"Top Offset:", Measure(Top)},
                                                   {"Bottom Offset:", Measure(Bottom)},
                                                   {"Scale Width:", Measure(ScaleWidth)},
                                                   {"Scale Height:", Measure(ScaleHeight)}}),
                                             CheckBox(Straight, "Straight Warp"), CheckBox(Sync, "Sync Offsets"),
                                             PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        (void)Bind(straight_, Straight);
        (void)Bind(sync_, Sync);
        // The four ids run from 2316 for i = 0 to 2319 for i = 3.
        for (std::size_t i = 0; i < 4; ++i)
            (void)Bind(boxes_[i], Top + static_cast<int>(i));
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxBridgeWarp>(1);
        // The offsets run both ways: signed boxes.
        for (std::size_t i = 0; i < 4; ++i)
            PrepareBox(boxes_[i], i < 2 ? EditInputMode::SignedDecimal : EditInputMode::UnsignedDecimal, -100, 100,
                       0.1);
        return true;
    }

    void ApplyUnits(MeasureUnit unit) override
    {
        for (CQN_ControlEditBoxMeasure& box : boxes_)
            box.SetUnit(unit, true);
    }

    void UpdateControls() override
    {
        SetUnits(GetHost().GetDocumentUnits());
        straight_.SetCheck(fx_->settings.straightWarp);
        sync_.SetCheck(fx_->settings.syncOffsets);
        // Each refresh takes the scale from the effect's bounds and replaces what the settings
        // held: bounds of 3 by 2 inches give a width of 3 and a height of 2. This must come before
        // the loop that shows the values.
        fx_->settings.scaleWidth = fx_->boundsInches.Width();
        fx_->settings.scaleHeight = fx_->boundsInches.Height();
        for (std::size_t i = 0; i < 4; ++i)
            ShowLength(boxes_[i], Value(i), 2);
        PreviewIfAuto();
    }

    bool SaveControls() override
    {
        fx_->settings.straightWarp = straight_.IsChecked();
        fx_->settings.syncOffsets = sync_.IsChecked();
        double value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // The box is read against the stored value and the two decimals it was shown with.
            // When the read gives false, the stored value stays.
            if (!ReadShownLength(boxes_[i], Value(i), 2, value))
                continue;
            // Indexes 2 and 3 are the scales, which must be above zero; the offsets at 0 and 1 may
            // have either sign.
            if (i >= 2 && value <= 0)
                return false;
            Value(i) = value;
        }
        return true;
    }

    // Handles offsets and scales differently: an offset edit can also change its partner, while a
    // scale edit affects only itself.
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        for (std::size_t i = 0; i < 4; ++i) {
            if (sender != &boxes_[i])
                continue;
            double value = 0;
            if (!ReadLength(boxes_[i], value))
                return false;
            if (i < 2) {
                Value(i) = value;
                // With syncing on, the edited side is the source and the other one is brought into
                // line: a new top offset calls SyncBottomOffset, a new bottom offset
                // SyncTopOffset.
                if (fx_->settings.syncOffsets) {
                    if (i == 0)
                        fx_->SyncBottomOffset();
                    else
                        fx_->SyncTopOffset();
                }
                // Both offsets are shown again, since the sync may have changed the one that was
                // not edited.
                ShowLength(boxes_[0], fx_->settings.topOffset, 2);
                ShowLength(boxes_[1], fx_->settings.bottomOffset, 2);
            } else {
                // A scale of zero or less is not stored. The box is then rewritten with the old
                // value, and the edit still counts as handled.
                if (value > 0)
                    Value(i) = value;
                ShowLength(boxes_[i], Value(i), 2);
            }
            PreviewIfAuto();
            return true;
        }
        return false;
    }

    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        // The base class gets the command first, and the check boxes are looked at only if it did
        // not handle it.
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        if (id == Straight) {
            fx_->settings.straightWarp = straight_.IsChecked();
            PreviewIfAuto();
            return true;
        }
        if (id == Sync) {
            fx_->settings.syncOffsets = sync_.IsChecked();
            // Switching the sync on takes the top offset as the source and rewrites the bottom
            // one. Switching it off changes neither offset, so no preview is requested.
            if (fx_->settings.syncOffsets) {
                fx_->SyncBottomOffset();
                ShowLength(boxes_[1], fx_->settings.bottomOffset, 2);
                PreviewIfAuto();
            }
            return true;
        }
        return false;
    }

private:
    // Gives the loops one index for all four lengths, in the same order as boxes_: top offset,
    // bottom offset, scale width, scale height.
    double& Value(std::size_t i)
    {
        CQN_VeskFxBridgeWarpSettings& s = fx_->settings;
        return i == 0 ? s.topOffset : i == 1 ? s.bottomOffset : i == 2 ? s.scaleWidth : s.scaleHeight;
    }

    CQN_VeskFxBridgeWarp* fx_ = nullptr;
    CQN_ControlCheckBox straight_, sync_;
    std::array<CQN_ControlEditBoxMeasure, 4> boxes_;
};

// --- bulge ---------------------------------------------------------------------------------------

class CQN_VeskFxDialog_Bulge : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;
    /// Offset and curve boxes of top, bottom, left and right.
    enum Item { TopOffset = 1986, TopCurve, BottomOffset, BottomCurve, LeftOffset, LeftCurve, RightOffset, RightCurve };
    enum List { TopBottom = 1807, LeftRight = 1808 };

    static Layout Template()
    {
        // The name is made a std::string first, because a character pointer and a literal cannot
        // be joined with +.
        auto side = [](int offset, int curve, const char* name) {
            return Row({Measure(offset).Chars(8).Name(std::string(name) + " Offset"), Label("Curve:"),
                        Edit(curve).Chars(5).Name(std::string(name) + " Curve")});
        };
        return Window("Bulge", Column({Form({{"Top Offset:", side(TopOffset, TopCurve, "Top")},
                                             {"Bottom Offset:", side(BottomOffset, BottomCurve, "Bottom")},
                                             {"Top/Bottom:", DropDown(TopBottom)},
                                             {"Left Offset:", side(LeftOffset, LeftCurve, "Left")},
                                             {"Right Offset:", side(RightOffset, RightCurve, "Right")},
                                             {"Left/Right:", DropDown(LeftRight)}}),
                                       PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        // The ids alternate between offset and curve, hence the step of two: i = 3 binds 1992 as
        // the right offset and 1993 as the right curve. A new id in the middle of Item would break
        // this.
        for (std::size_t i = 0; i < 4; ++i) {
            (void)Bind(offsets_[i], TopOffset + 2 * static_cast<int>(i));
            (void)Bind(curves_[i], TopCurve + 2 * static_cast<int>(i));
        }
        (void)Bind(lists_[0], TopBottom);
        (void)Bind(lists_[1], LeftRight);
        return true;
    }

    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxBulge>(1);
        for (std::size_t i = 0; i < 4; ++i) {
            // The offsets run both ways: signed boxes.
            PrepareBox(offsets_[i], EditInputMode::SignedDecimal, -100, 100, 0.1);
            // The limits match the range to which SetCurve clamps.
            PrepareBox(curves_[i], EditInputMode::SignedInteger, 0, 100, 5);
        }
        // The index of a string is the mode number that Follow and ApplyMode test: 0 leaves the
        // sides separate, 1 and 2 link them. The order must therefore stay.
        for (CQN_ControlDropList& list : lists_)
            for (const char* text : {"Separately", "Together", "Opposite"})
                (void)list.AddString(CQN_WideString(text));
        return true;
    }

    void ApplyUnits(MeasureUnit unit) override
    {
        for (CQN_ControlEditBoxMeasure& box : offsets_)
            box.SetUnit(unit, true);
    }

    void UpdateControls() override
    {
        SetUnits(GetHost().GetDocumentUnits());
        (void)lists_[0].SetCurSel(fx_->settings.topBottomLink);
        (void)lists_[1].SetCurSel(fx_->settings.leftRightLink);
        for (std::size_t i = 0; i < 4; ++i)
            ShowSide(i);
        // The stored modes are applied once the sides are filled in. Without these calls, a dialog
        // opened on linked sides would leave the followers' boxes open for input.
        ApplyMode(0);
        ApplyMode(1);
        PreviewIfAuto();
    }

    bool SaveControls() override
    {
        for (std::size_t i = 0; i < 4; ++i) {
            // A follower in "Together" or "Opposite" takes its leader's values,
            // which its locked boxes show rounded; only a free side is read.
            if (i % 2 == 1 && (Mode(i / 2) == 1 || Mode(i / 2) == 2))
                continue;
            double value = 0;
            // Leaders come before their followers in this loop, and SetOffset and SetCurve carry
            // their values across, so a skipped follower is still brought up to date. The
            // precision of 1 matches ShowSide.
            if (ReadShownLength(offsets_[i], Offset(i), 1, value))
                SetOffset(i, value);
            if (ReadNumber(curves_[i], value))
                SetCurve(i, value);
        }
        return true;
    }

    bool OnControlNotify(int /*code*/, CQN_Control* sender) override
    {
        for (std::size_t i = 0; i < 4; ++i) {
            double value = 0;
            if (sender == &offsets_[i]) {
                if (!ReadLength(offsets_[i], value))
                    return false;
                SetOffset(i, value);
            } else if (sender == &curves_[i]) {
                if (!ReadNumber(curves_[i], value))
                    return false;
                SetCurve(i, value);
            } else {
                continue;
            }
            // Sides 0 and 2 lead, and their edit may just have changed the next side, whose boxes
            // are therefore shown again. An edit of side 1 or 3 does not reach its leader.
            if (i % 2 == 0)
                ShowSide(i + 1);
            PreviewIfAuto();
            return true;
        }
        return false;
    }

    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        // Other notifications from the two lists are left unhandled; only a changed selection
        // switches the mode.
        if ((id != TopBottom && id != LeftRight) || info.code != CommandCode::SelectionChanged)
            return false;
        const std::size_t pair = id == TopBottom ? 0 : 1;
        // A negative index, as for a list without a selection, is stored as 0, "Separately". The
        // mode must be written before ApplyMode, which reads it back.
        Mode(pair) = std::max(0, lists_[pair].GetCurSel());
        ApplyMode(pair);
        PreviewIfAuto();
        return true;
    }

private:
    /// Sides 0 top, 1 bottom, 2 left, 3 right; the even side leads its pair.
    double& Offset(std::size_t side)
    {
        CQN_VeskFxBulgeSettings& s = fx_->settings;
        return side == 0 ? s.topOffset : side == 1 ? s.bottomOffset : side == 2 ? s.leftOffset : s.rightOffset;
    }
    double& Curve(std::size_t side)
    {
        CQN_VeskFxBulgeSettings& s = fx_->settings;
        return side == 0 ? s.topCurve : side == 1 ? s.bottomCurve : side == 2 ? s.leftCurve : s.rightCurve;
    }
    // Takes a pair, not a side: 0 for top and bottom, 1 for left and right. Callers holding a side
    // divide it by two first.
    std::int32_t& Mode(std::size_t pair)
    {
        return pair == 0 ? fx_->settings.topBottomLink : fx_->settings.leftRightLink;
    }

    /// A leader's offset sets its follower's by the pair's mode.
    void SetOffset(std::size_t side, double value)
    {
        Offset(side) = value;
        if (side % 2 == 0)
            Follow(side / 2, true, false);
    }
    void SetCurve(std::size_t side, double value)
    {
        // The fraction goes first and the limits follow: 37.9 is stored as 37 and 140 as 100.
        Curve(side) = std::clamp(std::trunc(value), 0.0, 100.0);
        if (side % 2 == 0)
            Follow(side / 2, false, true);
    }
    // Copies the leader's values to the follower, the flags choosing offset, curve or both. In
    // mode 1 the offset changes sign, in mode 2 it does not: a top offset of 0.5 gives a bottom
    // offset of -0.5 or 0.5. The curve is copied unchanged in both modes, and other modes leave
    // the follower alone.
    void Follow(std::size_t pair, bool offset, bool curve)
    {
        // Pair 1 has side 2 as its leader and side 3 as its follower.
        const std::size_t leader = 2 * pair;
        const int mode = Mode(pair);
        if (mode != 1 && mode != 2)
            return;
        if (offset)
            Offset(leader + 1) = mode == 1 ? -Offset(leader) : Offset(leader);
        if (curve)
            Curve(leader + 1) = Curve(leader);
    }
    /// The pair's rule at once: the follower's values and whether its boxes take input.
    void ApplyMode(std::size_t pair)
    {
        // In mode 0 this does nothing, so a follower that is set free keeps the values it last
        // took from its leader and can be edited from there.
        Follow(pair, true, true);
        const std::size_t follower = 2 * pair + 1;
        const bool free = Mode(pair) == 0;
        (void)offsets_[follower].Enable(free);
        (void)curves_[follower].Enable(free);
        ShowSide(follower);
    }
    // Writes the stored values of one side into its boxes. The single decimal for the offset must
    // agree with the one SaveControls passes to ReadShownLength.
    void ShowSide(std::size_t side)
    {
        ShowLength(offsets_[side], Offset(side), 1);
        (void)curves_[side].SetInt(static_cast<int>(Curve(side)), true);
    }

    CQN_VeskFxBulge* fx_ = nullptr;
    std::array<CQN_ControlEditBoxMeasure, 4> offsets_;
    std::array<CQN_ControlEditBox, 4> curves_;
    std::array<CQN_ControlDropList, 2> lists_;
};

// Creates the concrete dialog and returns it as a pointer to the base class, which the caller
// owns.
template <class Dialog>
std::unique_ptr<CQN_VeskFxDialog> Make(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    return std::make_unique<Dialog>(host, selection);
}

} // namespace

// Kinds outside 1 to 5 give null, which MakeFxDialog takes as the sign to ask the next factory.
std::unique_ptr<CQN_VeskFxDialog> MakeDistortionDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    switch (kind) {
    case 1: return Make<CQN_VeskFxDialog_3dRotate>(host, selection);
    case 2: return Make<CQN_VeskFxDialog_Arch>(host, selection);
    case 3: return Make<CQN_VeskFxDialog_BarrelDistortion>(host, selection);
    case 4: return Make<CQN_VeskFxDialog_BridgeWarp>(host, selection);
    case 5: return Make<CQN_VeskFxDialog_Bulge>(host, selection);
    default: return nullptr;
    }
}

// Registers the address of each static Template function, so no dialog object is needed to
// describe a layout. A new dialog needs an entry here, a case in MakeDistortionDialog and a pair
// in kTemplates.
void RegisterDistortionTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(k3dRotateTemplate, &CQN_VeskFxDialog_3dRotate::Template);
    templates.Register(kArchTemplate, &CQN_VeskFxDialog_Arch::Template);
    templates.Register(kBarrelTemplate, &CQN_VeskFxDialog_BarrelDistortion::Template);
    templates.Register(kBridgeWarpTemplate, &CQN_VeskFxDialog_BridgeWarp::Template);
    templates.Register(kBulgeTemplate, &CQN_VeskFxDialog_Bulge::Template);
}
