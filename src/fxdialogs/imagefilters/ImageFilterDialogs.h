#pragma once
/// The four dialogs of Effects > Image Filters. Each edits the settings
/// record of its image effect, starting from the effect's defaults; the
/// frame (ImageFxDialog.h) previews and applies. Numbers typed outside a
/// box's range are refused without a message and change nothing; a slider
/// always shows the stored value.

#include "fxdialogs/imagefilters/ImageFxDialog.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"

#include <optional>

class CQN_VeskImageFxBlackWhiteSettings;
class CQN_VeskImageFxBrightnessSettings;
class CQN_VeskImageFxGrayscaleSettings;
class CQN_VeskImageFxHalftoneSettings;

/// The orders of the matrix lists, entry by entry ("2x2", "4x4", "8x8").
inline constexpr int kMatrixOrders[] = {2, 4, 8};
/// The list entry of a matrix order; -1 (no selection) for any other order.
[[nodiscard]] int MatrixOrderEntry(int order);

/// The threshold box and its slider, as one value of a range: a number
/// typed inside the range is stored and the slider follows it; one outside
/// changes nothing, the slider keeps showing the stored value.
class CQN_VeskImageFxValueBox
{
public:
    CQN_VeskImageFxValueBox(int boxId, int sliderId, int minimum, int maximum, bool signedValues);
    void Bind(CQN_Dialog& dialog);
    void Load();
    void Show(int value);
    /// The box's text changed, or with `ending` its typing ended (it lost
    /// the focus): true when `value` took a new number. A number out of range
    /// puts back the value the box had when the typing began.
    bool OnTyped(int& value, bool ending);
    [[nodiscard]] bool IsBox(const CQN_Control* control) const { return control == &box_; }
    /// The slider moved to a position: true when `value` took it.
    bool OnSlid(int position, int& value);
    [[nodiscard]] int BoxId() const { return boxId_; }
    [[nodiscard]] int SliderId() const { return sliderId_; }

private:
    int boxId_, sliderId_, minimum_, maximum_;
    bool signed_;
    /// The value when the current typing began; empty between edits.
    std::optional<int> editStart_;
    CQN_ControlEditBox box_;
    CQN_ControlSlider slider_;
};

/// Black & White: a threshold of 0..255.
class CQN_VeskImageFxDialog_BlackWhite : public CQN_VeskImageFxDialog
{
public:
    static constexpr int kTemplate = 891;
    enum class Item : int { Threshold = 1599, ThresholdSlider = 1805 };
    static Layout Template();

    CQN_VeskImageFxDialog_BlackWhite(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    [[nodiscard]] CQN_VeskImageFxBlackWhiteSettings& Settings() const;

private:
    CQN_VeskImageFxValueBox threshold_;
};

/// Brightness/Contrast: two values of -100..100.
class CQN_VeskImageFxDialog_Brightness : public CQN_VeskImageFxDialog
{
public:
    static constexpr int kTemplate = 897;
    enum class Item : int { Brightness = 2125, BrightnessSlider = 2126, Contrast = 2017, ContrastSlider = 2124 };
    static Layout Template();

    CQN_VeskImageFxDialog_Brightness(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    [[nodiscard]] CQN_VeskImageFxBrightnessSettings& Settings() const;

private:
    CQN_VeskImageFxValueBox brightness_;
    CQN_VeskImageFxValueBox contrast_;
};

/// The dither choice of the grayscale dialog: type, and for ordered
/// dithering the matrix and its pattern.
class CQN_VeskImageFxDialog_DitherBase
{
public:
    enum class Item : int { Dither = 2127, Matrix = 2128, Pattern = 2129, MatrixLabel = 2130, PatternLabel = 2131 };
    static Layout DitherRows();

protected:
    void BindDitherControls(CQN_Dialog& dialog);
    void FillDitherLists();
    void ShowDitherValues(int type, int order, int pattern);
    /// A list's selection change; true when it was one of the three lists
    /// (`changed` tells whether a stored value moved).
    bool OnDitherCommand(int id, const CQN_CommandInfo& info, int& type, int& order, int& pattern, bool& changed);

private:
    void EnableOrdered(int type);
    CQN_ControlDropList dither_;
    CQN_ControlDropList matrix_;
    CQN_ControlDropList pattern_;
    CQN_ControlStaticText matrixLabel_;
    CQN_ControlStaticText patternLabel_;
};

/// Grayscale: the number of grey shades (2..255), the method and the dither.
class CQN_VeskImageFxDialog_Grayscale : public CQN_VeskImageFxDialog, public CQN_VeskImageFxDialog_DitherBase
{
public:
    static constexpr int kTemplate = 896;
    enum class Item : int { ShadesLabel = 2123, Shades = 2122, ShadesSlider = 2121, Method = 1807 };
    static Layout Template();

    CQN_VeskImageFxDialog_Grayscale(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    [[nodiscard]] CQN_VeskImageFxGrayscaleSettings& Settings() const;

private:
    CQN_VeskImageFxValueBox shades_;
    CQN_ControlDropList method_;
};

/// Halftone: dithering with a matrix and pattern, or error diffusion with a kernel.
class CQN_VeskImageFxDialog_Halftone : public CQN_VeskImageFxDialog
{
public:
    static constexpr int kTemplate = 895;
    enum class Item : int {
        Mode = 1807, Diffusion = 2115, Matrix = 2116, Pattern = 2117,
        DiffusionLabel = 2118, MatrixLabel = 2119, PatternLabel = 2120,
    };
    static Layout Template();

    CQN_VeskImageFxDialog_Halftone(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    [[nodiscard]] CQN_VeskImageFxHalftoneSettings& Settings() const;

private:
    void EnableForMode(int mode);
    CQN_ControlDropList mode_;
    CQN_ControlDropList diffusion_;
    CQN_ControlDropList matrix_;
    CQN_ControlDropList pattern_;
    CQN_ControlStaticText diffusionLabel_;
    CQN_ControlStaticText matrixLabel_;
    CQN_ControlStaticText patternLabel_;
};
