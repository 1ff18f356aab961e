#pragma once
/// Labels, links, read-only text views and the markers of embedded panels.
///
/// CQN_ControlStaticText is a label that dialogs fill with texts of the
/// string tables, numbers and formatted values. CQN_ControlStaticLink is a
/// label drawn as a link: a click opens its target (a web address or file)
/// with the desktop, or tells its owner through linkEvent when it has none.
/// CQN_ControlTextViewBox is the read-only text of several lines of the
/// notes panes. CQN_ControlPlaceholder and CQN_ControlToolbar mark where
/// other panels are embedded. Members of their dialogs.

#include <cstdint>

#include "ui/core/Control.h"
#include "ui/core/Event.h"

class CQN_ControlStaticText : public CQN_Control
{
public:
    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
    bool SetTextFromStringId(std::uint32_t stringId);
    bool SetText(const CQN_WideString& text);
    /// printf-style, as CQN_WideString::Format.
    template <class... Args>
    bool SetTextFormat(bool redraw, const char* format, const Args&... args)
    {
        CQN_WideString text;
        text.Format(format, args...);
        return SetText(text) && (!redraw || Update());
    }
    bool SetNumber(int value);
    /// The value with three decimals.
    bool SetDecimal3(double value);
    /// The whole text; false when it is empty.
    bool GetTextString(CQN_WideString& text) const;

protected:
    CQN_WideString text_;
};

class CQN_ControlStaticLink : public CQN_ControlStaticText
{
public:
    ~CQN_ControlStaticLink() override;
    bool Subclass() override;
    bool SetTarget(const char16_t* target);
    bool SetTarget(const CQN_WideString& target) { return SetTarget(target.c_str()); }
    [[nodiscard]] const CQN_WideString& GetTarget() const { return target_; }
    /// What a click does: opens the target, or fires linkEvent without one.
    void OnClick();

    TQN_UiEvent<CQN_ControlStaticLink*> linkEvent;

private:
    CQN_WideString target_;
};

class CQN_ControlTextViewBox : public CQN_Control
{
public:
    /// The whole text.
    bool GetTextView(CQN_WideString& text) const;
    bool SetTextView(const CQN_WideString& text);
};

class CQN_ControlPlaceholder : public CQN_Control
{
};

class CQN_ControlToolbar : public CQN_Control
{
};
