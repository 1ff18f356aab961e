/*
 * Turns the text of an edit box into numbers and lengths and back, and decides what typed input
 * gets through. The free functions hold the parsing, unit and formatting rules and touch no box,
 * so both box classes share them. Typed characters pass OnChar, which asks the virtual
 * IsCharAllowed; a spin step reads the text, moves the value within the limits and writes it back
 * through the virtual setters. The measure box adds its unit on writing, parses number and suffix
 * on reading, and keeps the last value in lastValue_ for percentages and RefreshText.
 */
#include "ui/controls/EditBox.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <string>

#include "ui/core/Interface.h"
#include "ui/core/Keys.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

bool ReadLeadingNumber(std::u16string_view text, double& value, std::size_t& consumed)
{
    // The number is copied into a narrow string, because std::from_chars reads char, and without a
    // leading '+', which it does not take. For "  2.5cm" i stops at 2 and j at 5, so consumed is 5
    // and the caller finds "cm" from there.
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::string number;
    std::size_t j = i;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
        if (text[j] == u'-')
            number += '-';
        ++j;
    }
    bool digits = false;
    while (j < text.size() && IsDigit(text[j])) {
        number += static_cast<char>(text[j++]);
        digits = true;
    }
    if (j < text.size() && text[j] == u'.') {
        number += '.';
        ++j;
        while (j < text.size() && IsDigit(text[j])) {
            number += static_cast<char>(text[j++]);
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
    // not. On failure value and consumed stay untouched.
    if (!digits)
        return false;
    // An exponent counts only when digits follow it ("2e" is 2 and the text "e").
    if (j < text.size() && (text[j] == u'e' || text[j] == u'E')) {
        // k and exponent are tentative; j and number take them over only when a digit was found,
        // so "3e+" leaves consumed at 1.
        std::size_t k = j + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == u'+' || text[k] == u'-'))
            exponent += static_cast<char>(text[k++]);
        bool expDigits = false;
        while (k < text.size() && IsDigit(text[k])) {
            exponent += static_cast<char>(text[k++]);
            expDigits = true;
        }
        if (expDigits) {
            number += exponent;
            j = k;
        }
    }
    double parsed = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (result.ec == std::errc::invalid_argument || !std::isfinite(parsed))
        return false;
    value = parsed;
    consumed = j;
    return true;
}

int ReadLeadingInteger(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Capping in each round keeps value * 10 far from the long long limit, however many digits
        // follow. The cap is one above the largest int so that "-2147483648" comes out exact;
        // without the minus it is lowered to 2147483647 below.
        value = value * 10 + (text[i++] - u'0');
        if (value > 2147483648LL)
            value = 2147483648LL; // saturates as the C reader does for a 32-bit long
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}

MeasureUnit ParseUnitSuffix(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const std::u16string_view rest = text.substr(i);
    // Two-letter units are tried before the single 'm', or "mm" would be read as metres. Case
    // counts: "CM" names no unit.
    if (rest.size() >= 2) {
        const std::u16string_view two = rest.substr(0, 2);
        if (two == u"in")
            return MeasureUnit::Inch;
        if (two == u"cm")
            return MeasureUnit::Cm;
        if (two == u"mm")
            return MeasureUnit::Mm;
        if (two == u"pt")
            return MeasureUnit::Point;
        if (two == u"ft")
            return MeasureUnit::Foot;
    }
    if (!rest.empty() && rest[0] == u'm')
        return MeasureUnit::Metre;
    if (!rest.empty() && rest[0] == u'%')
        return MeasureUnit::Percent;
    return MeasureUnit::None;
}

std::u16string_view UnitSuffix(MeasureUnit unit)
{
    switch (unit) {
    case MeasureUnit::Inch: return u"in";
    case MeasureUnit::Mm: return u"mm";
    case MeasureUnit::Cm: return u"cm";
    case MeasureUnit::Point: return u"pt";
    case MeasureUnit::Percent: return u"%";
    case MeasureUnit::Metre: return u"m";
    case MeasureUnit::Foot: return u"ft";
    case MeasureUnit::None: break;
    }
    return u"";
}

// Goes through inches: the source unit gives a length in inches, which the box's unit then scales,
// so 2 ft in a cm box is 2 * 12 * 2.54 = 60.96. A percentage needs no unit: 50 % with a last value
// of 8 gives 4. A source of None falls to the default and comes back unchanged.
double ConvertBetweenUnits(double value, MeasureUnit from, MeasureUnit box, double lastValue)
{
    if (from == box)
        return value;
    if (box != MeasureUnit::Inch && box != MeasureUnit::Mm && box != MeasureUnit::Cm && box != MeasureUnit::Point)
        return value;
    if (from == MeasureUnit::Percent)
        return value / 100.0 * lastValue;
    // The length of one unit in inches; a metre is 1000 mm in every box.
    double inches = 0;
    switch (from) {
    case MeasureUnit::Inch: inches = 1.0; break;
    case MeasureUnit::Mm: inches = 1.0 / 25.4; break;
    case MeasureUnit::Cm: inches = 1.0 / 2.54; break;
    case MeasureUnit::Point: inches = 1.0 / 72.0; break;
    case MeasureUnit::Metre: inches = 1000.0 / 25.4; break;
    case MeasureUnit::Foot: inches = 12.0; break;
    default: return value;
    }
    switch (box) {
    case MeasureUnit::Inch: return value * inches;
    case MeasureUnit::Mm: return value * inches * 25.4;
    case MeasureUnit::Cm: return value * inches * 2.54;
    case MeasureUnit::Point: return value * inches * 72.0;
    default: return value;
    }
}

// Both 0 means plain %f with six decimals, a width alone means no decimals, and a precision alone
// means no padding. So 2.5 gives "2.500000" for 0, 0 and "2.50" for 0, 2.
CQN_WideString FormatDecimal(double value, int width, int precision)
{
    // A value that rounds to zero shows no sign: "0.000", never "-0.000".
    if (std::isfinite(value) && std::signbit(value) && value > -1.0) {
        // The trial uses the decimals of the final format, since they decide what rounds to zero:
        // -0.0004 with precision 3 gives "0.000" and loses its sign, while -0.6 without decimals
        // gives "1" and keeps it. Values of -1 and below cannot round to zero and skip the trial.
        const int decimals = precision != 0 ? precision : width != 0 ? 0 : 6; // as the formats below
        CQN_WideString magnitude;
        magnitude.Format("%.*f", decimals, -value);
        if (magnitude.View().find_first_of(u"123456789") == std::u16string_view::npos)
            value = 0.0;
    }
    CQN_WideString text;
    if (width == 0 && precision == 0)
        text.Format("%f", value);
    else if (width == 0)
        text.Format("%.*f", precision, value);
    else if (precision == 0)
        text.Format("%*.f", width, value);
    else
        text.Format("%*.*f", width, precision, value);
    return text;
}

bool IsCharAllowedInMode(EditInputMode mode, char16_t c, std::u16string_view text, int selectionStart,
                         int selectionEnd)
{
    const bool digit = IsDigit(c);
    const bool letter = std::iswalpha(static_cast<wint_t>(c)) != 0;
    // Without a selection, one point in the text refuses another. A selected point is about to be
    // replaced and does not count: in "12.5" with [1, 3) selected, the one at index 2 is ignored.
    // Only the first 31 characters are searched.
    auto decimalPointAllowed = [&] {
        const std::u16string_view head = text.substr(0, std::min<std::size_t>(text.size(), 31));
        if (selectionStart == selectionEnd)
            return head.find(u'.') == std::u16string_view::npos;
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == u'.' && (static_cast<int>(i) < selectionStart || static_cast<int>(i) >= selectionEnd))
                return false;
        return true;
    };
    switch (mode) {
    case EditInputMode::Letters: return letter;
    case EditInputMode::SignedInteger:
        if (c == u'-')
            return text.substr(0, std::min<std::size_t>(text.size(), 31)).find(u'-') == std::u16string_view::npos;
        return digit;
    case EditInputMode::UnsignedInteger: return digit;
    case EditInputMode::SignedDecimal:
        if (c == u'.')
            return decimalPointAllowed();
        return digit || c == u'-';
    case EditInputMode::UnsignedDecimal:
        if (c == u'.')
            return decimalPointAllowed();
        return digit;
    case EditInputMode::Identifier:
        // The character lands at selectionStart, so at 0 the digit would come first.
        if (digit)
            return selectionStart != 0;
        return letter || c == u'_';
    case EditInputMode::Any: break;
    }
    return true;
}

// --- the edit box's own logic ---------------------------------------------------

bool CQN_ControlEditBox::IsCharAllowed(char16_t c) const
{
    int start = 0;
    int end = 0;
    Selection(start, end);
    return IsCharAllowedInMode(inputMode_, c, CurrentText().View(), start, end);
}

// The order of the tests matters. Tab and, unless passEnterChar is set, Enter are swallowed in
// every mode, before the unfiltered mode lets the rest through. In a filtered box, control
// combinations and Backspace pass before IsCharAllowed is asked, as a digits-only mode would
// refuse them.
bool CQN_ControlEditBox::OnChar(char16_t c, bool controlDown)
{
    if (c == u'\t')
        return true;
    if (c == u'\r' && !passEnterChar)
        return true;
    if (inputMode_ == EditInputMode::Any)
        return false;
    if (controlDown)
        return false;
    // Backspace always edits. The arrow, Home and End keys share their codes
    // with '#' to '(', but they arrive as keys, never as typed characters, so
    // those six are filtered like any other.
    if (c == 8)
        return false;
    if (c == u'\r' || c == u'\n') {
        if (enterHandler)
            MoveFocus(false);
        return false;
    }
    if (!IsCharAllowed(c)) {
        Beep();
        return true;
    }
    return false;
}

void CQN_ControlEditBox::OnKeyDown(int key, bool shiftDown)
{
    // In an unfiltered box Enter acts only when a flag asks for it, and notifying wins when both
    // flags are set. Filtered boxes, below, move the focus on Enter by default and handle Tab too.
    if (inputMode_ == EditInputMode::Any) {
        if (key == kKeyReturn && enterHandler && (keyFlags & kEditEnterNotifies) != 0)
            NotifyParent(0);
        else if (key == kKeyReturn && enterHandler && (keyFlags & kEditEnterMovesFocus) != 0)
            MoveFocus(false);
        return;
    }
    if (key == kKeyTab) {
        MoveFocus(shiftDown);
    } else if (key == kKeyReturn && enterHandler) {
        if ((keyFlags & kEditEnterNotifies) != 0)
            NotifyParent(0);
        else
            MoveFocus(false);
    }
}

// The getters and setters called here are virtual, so a measure box steps the value as read in its
// own unit and writes the unit back. An empty box or a mode without numbers keeps its text.
void CQN_ControlEditBox::StepValue(int direction)
{
    // The step is the user's edit: the box keeps the text it was given.
    const CQN_WideString given = givenText_;
    if (inputMode_ == EditInputMode::SignedInteger || inputMode_ == EditInputMode::UnsignedInteger) {
        int value = 0;
        if (TryGetInt(value)) {
            // The sum is taken in long long, so a value near the int limits cannot overflow. Only
            // the limit in the step's direction binds: with a maximum of 100 and a step of 10, a
            // typed 150 goes up to 100 but down to 140.
            const long long target = direction > 0 ? std::min<long long>(static_cast<long long>(value) + intStep, intMaximum)
                                                   : std::max<long long>(static_cast<long long>(value) - intStep, intMinimum);
            SetInt(static_cast<int>(target), true);
        }
    } else if (inputMode_ == EditInputMode::SignedDecimal || inputMode_ == EditInputMode::UnsignedDecimal) {
        double value = 0;
        if (TryGetDouble(value)) {
            const double target = direction > 0 ? std::min(value + step, maximum) : std::max(value - step, minimum);
            // In a measure box this also stores width 0 and this precision as the format for later
            // writes.
            SetDouble(target, 0, precision, true);
        }
    }
    // Put back before the event fires, so a handler already sees the box as edited.
    givenText_ = given;
    valueEvent.Fire(this);
}

bool CQN_ControlEditBox::SetInt(int value, bool redraw)
{
    CQN_WideString text;
    text.Format("%d", value);
    // Naming the class switches off virtual dispatch, so an override of SetText that parses its
    // input is not run on text that is already final.
    return CQN_ControlEditBox::SetText(text, redraw);
}

bool CQN_ControlEditBox::SetDouble(double value, int width, int precision, bool redraw)
{
    return CQN_ControlEditBox::SetText(FormatDecimal(value, width, precision), redraw);
}

bool CQN_ControlEditBox::SetText(const CQN_WideString& text, bool redraw) { return WriteText(text, redraw); }

bool CQN_ControlEditBox::TryGetInt(int& value) const
{
    const CQN_WideString text = CurrentText();
    if (text.IsEmpty())
        return false;
    value = ReadLeadingInteger(text.View());
    return true;
}

int CQN_ControlEditBox::GetInt() const
{
    int value = 0;
    return TryGetInt(value) ? value : 0;
}

bool CQN_ControlEditBox::TryGetDouble(double& value) const
{
    const CQN_WideString text = CurrentText();
    if (text.IsEmpty())
        return false;
    double read = 0;
    std::size_t consumed = 0;
    // Text without a number gives 0 and true here; the measure box's override returns false for
    // it.
    value = ReadLeadingNumber(text.View(), read, consumed) ? read : 0.0;
    return true;
}

double CQN_ControlEditBox::GetDouble() const
{
    double value = 0;
    return TryGetDouble(value) ? value : 0.0;
}

bool CQN_ControlEditBox::IsTextQuestionMark() const { return CurrentText().Equals(u"?", false); }

// --- the measure box -----------------------------------------------------------

namespace {

CQN_WideString MeasureText(double value, int width, int precision, const CQN_WideString& unit)
{
    CQN_WideString text = FormatDecimal(value, width, precision);
    text.AppendChar(u' ');
    text.AppendString(unit);
    return text;
}

} // namespace

// Leaves width_ and displayPrecision_ alone, unlike SetDouble. lastValue_ takes the full value,
// not the rounded one on show, and only once the write has succeeded.
bool CQN_ControlEditBoxMeasure::ShowValue(double value, int width, int precision)
{
    if (!WriteText(MeasureText(value, width, precision, unitText_), true))
        return false;
    lastValue_ = value;
    return true;
}

bool CQN_ControlEditBoxMeasure::SetDouble(double value, int width, int precision, bool redraw)
{
    width_ = width;
    displayPrecision_ = precision;
    if (!WriteText(MeasureText(value, width, precision, unitText_), redraw))
        return false;
    lastValue_ = value;
    return true;
}

bool CQN_ControlEditBoxMeasure::SetInt(int value, bool redraw)
{
    CQN_WideString text;
    text.Format("%d ", value);
    text.AppendString(unitText_);
    if (!WriteText(text, redraw))
        return false;
    lastValue_ = value;
    return true;
}

bool CQN_ControlEditBoxMeasure::SetText(const CQN_WideString& text, bool redraw)
{
    // A question mark stands for values that differ: it is shown as it is,
    // not read as a measure of 0.
    if (text.Equals(u"?", false))
        return WriteText(text, redraw);
    double number = 0;
    std::size_t consumed = 0;
    // Stays 0, and is shown as 0, when the text has no readable number. In an inch box "5.08 cm"
    // becomes 2, and "50%" becomes half of lastValue_; ShowValue then replaces lastValue_, so
    // entering "50%" again halves once more.
    double value = 0;
    if (ReadLeadingNumber(text.View(), number, consumed)) {
        MeasureUnit typed = ParseUnitSuffix(text.View().substr(consumed));
        if (typed == MeasureUnit::None)
            typed = unit_;
        value = ConvertFromUnit(number, typed);
    }
    return ShowValue(value, width_, displayPrecision_);
}

bool CQN_ControlEditBoxMeasure::TryGetDouble(double& value) const
{
    const CQN_WideString text = CurrentText();
    if (text.IsEmpty())
        return false;
    double number = 0;
    std::size_t consumed = 0;
    if (!ReadLeadingNumber(text.View(), number, consumed))
        return false;
    // Set before the unit check below, so a caller must not use value after a false return.
    value = number;
    MeasureUnit typed = ParseUnitSuffix(text.View().substr(consumed));
    if (typed == MeasureUnit::None)
        typed = unit_;
    if (typed != unit_) {
        // ConvertBetweenUnits would hand the number back unchanged, and 5 cm would pass as 5 %.
        if (unit_ == MeasureUnit::Percent)
            return false;
        value = ConvertFromUnit(number, typed);
    }
    return true;
}

double CQN_ControlEditBoxMeasure::GetDouble() const
{
    double value = 0;
    return TryGetDouble(value) ? value : 0.0;
}

void CQN_ControlEditBoxMeasure::SetUnit(MeasureUnit unit, bool convert)
{
    unitText_ = CQN_WideString(std::u16string(UnitSuffix(unit)));
    if (unit == unit_)
        return;
    double value = 0;
    // The text must be read before unit_ changes, since a number without a suffix is taken to be
    // in unit_. unitText_ already holds the new suffix for ShowValue: 2 in becomes 5.08 cm.
    if (convert && TryGetDouble(value)) {
        const MeasureUnit old = unit_;
        unit_ = unit;
        ShowValue(ConvertBetweenUnits(value, old, unit, lastValue_), width_, displayPrecision_);
        return;
    }
    // The text on show is not rewritten here; the new suffix appears with the next write.
    unit_ = unit;
}

// Writes directly, because SetText would turn an empty text into 0 with a unit. lastValue_ is
// kept, so RefreshText can bring the value back.
bool CQN_ControlEditBoxMeasure::ClearText() { return WriteText(CQN_WideString(), true); }
