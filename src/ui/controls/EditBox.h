#pragma once
/// Text boxes, measure boxes and their spin arrows.
///
/// CQN_ControlEditBox is a one-line text box that can filter typed
/// characters by an input mode, step its value with spin arrows (and the Up
/// and Down keys) and read or write its text as integers and decimals.
/// CQN_ControlEditBoxMeasure is the box for lengths: it shows a value and a
/// unit suffix (in, mm, cm, pt, %, ft, m), accepts a value typed with any of
/// these suffixes and converts it into its own unit, and converts what it
/// shows when its unit changes. Numbers are read and written with "." as the
/// decimal sign whatever the locale; "inf" and "nan" are not numbers.
///
/// The limits bind only the spin steps: typed values are neither checked nor
/// clamped by the box. Members of their dialogs.

#include <cstdint>
#include <functional>
#include <string_view>

#include "ui/core/Control.h"
#include "ui/core/Event.h"

/// Which characters a box accepts. Stored codes.
enum class EditInputMode : int {
    Any = 0,
    Letters = 2,
    SignedInteger = 3,
    UnsignedInteger = 4,
    SignedDecimal = 5,
    UnsignedDecimal = 6,
    Identifier = 7, ///< letters, digits and '_', not starting with a digit
};

/// Unit codes of measure boxes. Dialogs map the application's units in, mm
/// and cm to 1, 2 and 3 and use 5 for percentages.
enum class MeasureUnit : int { None = 0, Inch = 1, Mm = 2, Cm = 3, Point = 4, Percent = 5, Metre = 6, Foot = 7 };

/// Key flags of edit boxes.
inline constexpr std::uint32_t kEditEnterMovesFocus = 0x2;   ///< plain boxes: Enter moves the focus on
inline constexpr std::uint32_t kEditEnterNotifies = 0x1000;  ///< Enter notifies the dialog

// --- the reading and writing rules, shared by the boxes and their tests ------

/// Reads the number at the start of the text (blanks skipped): sign, digits,
/// '.', exponent. False when there is none. consumed counts the characters
/// read, blanks included.
bool ReadLeadingNumber(std::u16string_view text, double& value, std::size_t& consumed);
/// Reads the leading integer as base 10; a text without one gives 0 and true.
int ReadLeadingInteger(std::u16string_view text);
/// The unit that a suffix names; None when it names none. Blanks before it
/// are skipped and characters after it ignored.
MeasureUnit ParseUnitSuffix(std::u16string_view text);
/// The suffix written after a value of the unit ("in", "%", ...).
std::u16string_view UnitSuffix(MeasureUnit unit);
/// A value typed in fromUnit as a value of boxUnit. Percentages are of the
/// last shown value. Boxes of %, m, ft and no unit take values unchanged.
double ConvertBetweenUnits(double value, MeasureUnit fromUnit, MeasureUnit boxUnit, double lastValue);
/// The number as printf's %f with the field width and precision (0 for
/// none of either), with "." as the decimal sign.
CQN_WideString FormatDecimal(double value, int width, int precision);
/// Whether the mode lets the character be typed into text with the
/// selection [selectionStart, selectionEnd).
bool IsCharAllowedInMode(EditInputMode mode, char16_t c, std::u16string_view text, int selectionStart,
                         int selectionEnd);

class CQN_ControlEditBox : public CQN_Control
{
public:
    ~CQN_ControlEditBox() override;
    bool Subclass() override;
    /// A box of its own in the dialog at the rectangle.
    bool CreateEditWindow(CQN_Dialog& dialog, int id, const CQN_IntRect& rect);

    virtual bool RefreshText(bool /*redraw*/) { return true; }
    virtual void SetUnit(MeasureUnit /*unit*/, bool /*convert*/) {}
    /// The first call starts filtering typed characters.
    virtual void SetInputMode(EditInputMode mode);
    virtual bool SetText(const CQN_WideString& text, bool redraw);
    bool SetWindowText(const CQN_WideString& text) override;
    virtual bool SetInt(int value, bool redraw);
    virtual bool SetDouble(double value, int width, int precision, bool redraw);
    /// False for an empty text.
    virtual bool TryGetInt(int& value) const;
    virtual int GetInt() const;
    virtual bool TryGetDouble(double& value) const;
    virtual double GetDouble() const;
    virtual bool TryGetValue(double& value) const { return TryGetDouble(value); }
    virtual double GetValue() const { return GetDouble(); }
    virtual bool IsCharAllowed(char16_t c) const;

    template <class... Args>
    bool SetTextFormat(bool redraw, const char* format, const Args&... args)
    {
        CQN_WideString text;
        text.Format(format, args...);
        return SetText(text, redraw);
    }
    /// Adds spin arrows at the right edge and sets the limits and step.
    void AddSpinArrows(double minimum, double maximum, double step);
    [[nodiscard]] bool HasSpinArrows() const { return hasSpinArrows_; }
    [[nodiscard]] bool IsTextQuestionMark() const;
    /// Whether the box's text differs from the text it was last given, by
    /// the program or by MarkUnedited: what the user typed or a spin step
    /// wrote. Typing the shown text again is no edit.
    [[nodiscard]] bool IsEdited() const;
    /// Takes the present text as the given one, so that one edit is taken
    /// once.
    void MarkUnedited();
    /// One spin step up (+1) or down (-1); fires valueEvent in every case.
    /// The stepped text counts as edited.
    void StepValue(int direction);
    /// A typed character: true when the box swallows it.
    bool OnChar(char16_t c, bool controlDown);
    /// A pressed key (Enter, Tab); never swallows it.
    void OnKeyDown(int key, bool shiftDown);
    bool SelectAll();

    [[nodiscard]] EditInputMode GetInputMode() const { return inputMode_; }

    std::uint32_t keyFlags = 0;
    /// Set by the owning dialog: Enter in a filtered box moves the focus on,
    /// or with kEditEnterNotifies (in any box) calls the dialog's
    /// OnControlNotify (0, box) instead of pressing the default button.
    bool enterHandler = false;
    bool passEnterChar = false;
    double step = 1.0, minimum = 0.0, maximum = 100.0;
    int intStep = 1, intMinimum = 0, intMaximum = 100;
    /// Decimals written after a decimal spin step.
    int precision = 2;
    TQN_UiEvent<CQN_ControlEditBox*> valueEvent;

protected:
    [[nodiscard]] CQN_WideString CurrentText() const { return GetFullText(); }
    bool WriteText(const CQN_WideString& text, bool redraw);
    void MoveFocus(bool backwards);
    void Selection(int& start, int& end) const;

    EditInputMode inputMode_ = EditInputMode::Any;
    /// The text the program last wrote into the box.
    CQN_WideString givenText_;
    bool filtering_ = false;
    bool hasSpinArrows_ = false;
};

class CQN_ControlEditBoxMeasure : public CQN_ControlEditBox
{
public:
    bool RefreshText(bool redraw) override { return SetDouble(lastValue_, width_, displayPrecision_, redraw); }
    void SetUnit(MeasureUnit unit, bool convert) override;
    /// Reads the typed value and unit and shows it in the box's unit; "?"
    /// (values that differ) is shown as it is.
    bool SetText(const CQN_WideString& text, bool redraw) override;
    bool SetInt(int value, bool redraw) override;
    bool SetDouble(double value, int width, int precision, bool redraw) override;
    /// The typed value in the box's unit; a percent box refuses other units.
    bool TryGetDouble(double& value) const override;
    double GetDouble() const override;
    bool TryGetValue(double& value) const override { return TryGetDouble(value); }
    double GetValue() const override { return GetDouble(); }
    /// Any character: suffixes may be typed into filtered boxes.
    bool IsCharAllowed(char16_t /*c*/) const override { return true; }
    void OnFocusGained() override { SelectAll(); }

    bool ClearText();
    [[nodiscard]] double ConvertFromUnit(double value, MeasureUnit fromUnit) const
    {
        return ConvertBetweenUnits(value, fromUnit, unit_, lastValue_);
    }
    bool ShowValue(double value, int width, int precision);
    [[nodiscard]] MeasureUnit GetUnit() const { return unit_; }
    [[nodiscard]] double GetLastValue() const { return lastValue_; }

private:
    CQN_WideString unitText_ = CQN_WideString(u"in");
    MeasureUnit unit_ = MeasureUnit::Inch;
    int width_ = 0;
    int displayPrecision_ = 0;
    double lastValue_ = 0.0;
};
