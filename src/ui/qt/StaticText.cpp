// Labels, links and text views over QLabel and QPlainTextEdit.
#include "ui/controls/StaticText.h"

#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>

#include "ui/core/Interface.h"
#include "ui/qt/QtSupport.h"

bool CQN_ControlStaticText::Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect,
                                   const CQN_WideString& caption)
{
    auto* label = IsBound() ? nullptr : NewChildWidget<QLabel>(parent, rect, ToQString(caption));
    if (label != nullptr)
        label->setTextFormat(Qt::PlainText); // a link turns itself into markup when subclassed
    return label != nullptr && BindWidget(MakeWidgetRef(label, true), &parent, childId, true);
}

bool CQN_ControlStaticText::SetText(const CQN_WideString& text)
{
    auto* label = WidgetAs<QLabel>(*this);
    if (label == nullptr)
        return false;
    text_ = text;
    // The property marks a label that CQN_ControlStaticLink::Subclass turned into a link. It holds
    // the plain caption while the label itself holds markup, so both must change together or
    // GetTextString would return the old caption.
    if (label->property("vd_link_text").isValid()) {
        label->setProperty("vd_link_text", ToQString(text));
        // Escaping keeps the caption literal inside the markup: "a<b" becomes "a&lt;b". The href
        // only makes the text clickable, since OnClick never reads it.
        label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(ToQString(text).toHtmlEscaped()));
    } else {
        // Shown as written: a file named "<b>x.svg" keeps its brackets.
        label->setTextFormat(Qt::PlainText);
        label->setText(ToQString(text));
    }
    // A label that breaks its text anywhere takes more lines for a longer
    // text: its window grows to show them all.
    if (label->property(kWrapAnywhereProperty).toBool()) {
        QWidget* window = label->window();
        // A label that is its own window has no surrounding layout to grow.
        if (window != label && window->layout() != nullptr) {
            // The layout must take in the new text first, or the height asked for next could still
            // be that of the old one.
            window->layout()->activate();
            // The width stays fixed and the height only grows: a window 200 high that needs 240
            // becomes 240, and one that needs 150 stays at 200.
            const int needed = window->layout()->totalHeightForWidth(window->width());
            if (needed > window->height())
                window->resize(window->width(), needed);
        }
    }
    return true;
}

bool CQN_ControlStaticText::SetTextFromStringId(std::uint32_t stringId)
{
    CQN_WideString text;
    // A string that cannot be loaded empties the label rather than leaving the previous text on
    // show.
    if (!text.LoadResourceString(stringId))
        text.Clear();
    return SetText(text) && Update();
}

bool CQN_ControlStaticText::SetNumber(int value)
{
    CQN_WideString text;
    text.Format("%d", value);
    return SetText(text) && Update();
}

bool CQN_ControlStaticText::SetDecimal3(double value) { return SetTextFormat(true, "%.3f", value); }

bool CQN_ControlStaticText::GetTextString(CQN_WideString& text) const
{
    const auto* label = WidgetAs<QLabel>(*this);
    if (label == nullptr)
        return false;
    const QVariant link = label->property("vd_link_text");
    text = FromQString(link.isValid() ? link.toString() : label->text());
    // False means an empty text as well as an unbound control, although text has been assigned in
    // the first case.
    return !text.IsEmpty();
}

CQN_ControlStaticLink::~CQN_ControlStaticLink() { linkEvent.DeleteAllHandlers(); }

bool CQN_ControlStaticLink::Subclass()
{
    auto* label = WidgetAs<QLabel>(*this);
    if (label == nullptr)
        return false;
    // Runs once per label. A second pass would read the markup back as the caption and escape it
    // again.
    if (!label->property("vd_link_text").isValid()) {
        // Saved before setText below, after which label->text() would return the markup.
        label->setProperty("vd_link_text", label->text());
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(label->text().toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setCursor(Qt::PointingHandCursor);
    }
    QObject::connect(label, &QLabel::linkActivated, ContextOf(*this), [this] { OnClick(); });
    return true;
}

bool CQN_ControlStaticLink::SetTarget(const char16_t* target)
{
    // A null target is refused and the earlier one is kept.
    if (target == nullptr)
        return false;
    target_ = CQN_WideString(target);
    return true;
}

void CQN_ControlStaticLink::OnClick()
{
    // Without a target the link acts as a command and hands itself to the handlers of linkEvent.
    // With one it opens the target and fires no event.
    if (target_.IsEmpty()) {
        linkEvent.Fire(this);
        return;
    }
    OpenExternally(target_.ToUtf8().c_str());
}

bool CQN_ControlTextViewBox::GetTextView(CQN_WideString& text) const
{
    const auto* view = WidgetAs<QPlainTextEdit>(*this);
    if (view == nullptr)
        return false;
    text = FromQString(view->toPlainText());
    // An empty view still counts as success here, unlike in GetTextString.
    return true;
}

bool CQN_ControlTextViewBox::SetTextView(const CQN_WideString& text)
{
    auto* view = WidgetAs<QPlainTextEdit>(*this);
    if (view == nullptr)
        return false;
    // Keeps textChanged from being emitted for text the program sets.
    const QSignalBlocker quiet(view);
    view->setPlainText(ToQString(text));
    return true;
}
