/*
 * Builds the tree of Layout nodes that describes a dialog, without creating a window or control.
 * Each builder starts from a default node with its type set and fills the fields that type uses;
 * containers hold their items as children, so a nested expression builds the tree from the inside
 * out. Texts stay UiText until Resolve turns them into wide strings. CollectControls walks a
 * finished tree and hands out pointers into it.
 */
#include "ui/core/Layout.h"

#include "foundation/strings/StringTable.h"

CQN_WideString UiText::Resolve() const
{
    // A nonzero stringId wins even when utf8 is filled. A failed lookup gives an empty string and
    // does not fall back to the literal.
    if (stringId != 0) {
        const auto text = LookUpResourceString(stringId);
        return text ? CQN_WideString(*text) : CQN_WideString();
    }
    return CQN_WideString(utf8);
}

namespace {

Layout Node(Layout::Type type)
{
    Layout node;
    node.type = type;
    return node;
}

Layout Container(Layout::Type type, std::initializer_list<Layout> items)
{
    Layout node = Node(type);
    // The elements of an initializer_list are const, so each child is copied with its whole
    // subtree, not moved.
    node.children.assign(items);
    return node;
}

Layout Item(ControlKind kind, ItemId id, UiText text = {})
{
    Layout node = Node(Layout::Type::Control);
    node.kind = kind;
    node.id = id.value;
    node.text = std::move(text);
    return node;
}

} // namespace

Layout Window(UiText title, Layout body)
{
    Layout node = Node(Layout::Type::Window);
    node.text = std::move(title);
    node.children.push_back(std::move(body));
    return node;
}

Layout Column(std::initializer_list<Layout> items) { return Container(Layout::Type::Column, items); }
Layout Row(std::initializer_list<Layout> items) { return Container(Layout::Type::Row, items); }

Layout Form(std::initializer_list<Layout::FormRow> rows)
{
    Layout node = Node(Layout::Type::Form);
    // labels, labelIds and children grow together, so index i is the same row in all three. A row
    // without a label id pushes 0, which keeps them aligned.
    for (const auto& row : rows) {
        node.labels.push_back(row.label);
        node.labelIds.push_back(row.labelId.value);
        node.children.push_back(row.field);
    }
    return node;
}

Layout Group(UiText title, Layout body)
{
    Layout node = Node(Layout::Type::Group);
    node.text = std::move(title);
    node.children.push_back(std::move(body));
    return node;
}

Layout Scroll(Layout body)
{
    Layout node = Node(Layout::Type::Scroll);
    node.children.push_back(std::move(body));
    return node;
}

Layout Tabs(ItemId id, std::initializer_list<Layout::TabPage> pages)
{
    Layout node = Node(Layout::Type::Tabs);
    node.id = id.value;
    // Titles and pages share an index too, but labelIds stays empty here.
    for (const auto& page : pages) {
        node.labels.push_back(page.title);
        node.children.push_back(page.page);
    }
    return node;
}

Layout Stretch() { return Node(Layout::Type::Stretch); }

Layout Spacing(int pixels)
{
    Layout node = Node(Layout::Type::Spacing);
    node.spacing = pixels;
    return node;
}

Layout Buttons(std::initializer_list<Layout> buttons) { return Container(Layout::Type::Buttons, buttons); }
Layout OkCancel() { return Buttons({Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")}); }
Layout CloseButton() { return Buttons({Button(kIdCancel, "Close").Default()}); }

// A label made without an id gets 0, as a separator does, so several controls of one layout may
// share that id.
Layout Label(UiText text) { return Item(ControlKind::Label, 0, std::move(text)); }
Layout Label(ItemId id, UiText text) { return Item(ControlKind::Label, id, std::move(text)); }
Layout Link(ItemId id, UiText text) { return Item(ControlKind::Link, id, std::move(text)); }
Layout Edit(ItemId id) { return Item(ControlKind::Edit, id); }
Layout Measure(ItemId id) { return Item(ControlKind::Measure, id); }
Layout TextView(ItemId id) { return Item(ControlKind::TextView, id); }
Layout TextEdit(ItemId id) { return Item(ControlKind::TextEdit, id); }
Layout CheckBox(ItemId id, UiText text) { return Item(ControlKind::CheckBox, id, std::move(text)); }
Layout Radio(ItemId id, UiText text) { return Item(ControlKind::Radio, id, std::move(text)); }
Layout Button(ItemId id, UiText text) { return Item(ControlKind::Button, id, std::move(text)); }
Layout Toggle(ItemId id, UiText text) { return Item(ControlKind::Toggle, id, std::move(text)); }
Layout MenuButton(ItemId id, UiText text) { return Item(ControlKind::MenuButton, id, std::move(text)); }
Layout ColorButton(ItemId id) { return Item(ControlKind::ColorButton, id); }
Layout DropDown(ItemId id) { return Item(ControlKind::DropDown, id); }
Layout ComboEdit(ItemId id) { return Item(ControlKind::ComboEdit, id); }
Layout ListView(ItemId id) { return Item(ControlKind::ListView, id); }
Layout Tree(ItemId id) { return Item(ControlKind::Tree, id); }
Layout ScrollBar(ItemId id) { return Item(ControlKind::ScrollBar, id); }
Layout Slider(ItemId id) { return Item(ControlKind::Slider, id); }
Layout Progress(ItemId id) { return Item(ControlKind::Progress, id); }
Layout Stepper(ItemId id) { return Item(ControlKind::Stepper, id); }
Layout Image(ItemId id) { return Item(ControlKind::Image, id); }

Layout Canvas(ItemId id, std::string className)
{
    Layout node = Item(ControlKind::Canvas, id);
    node.className = std::move(className);
    return node;
}

Layout Placeholder(ItemId id) { return Item(ControlKind::Placeholder, id); }
Layout WebView(ItemId id) { return Item(ControlKind::WebView, id); }
Layout Separator() { return Item(ControlKind::Separator, 0); }

// Appends without clearing out, so one vector can gather several layouts. A form's labels are
// texts, not nodes: a form of two labelled edits adds two entries, even when its labels have ids.
// The pointers dangle once the layout is destroyed or a children vector in it changes.
void CollectControls(const Layout& layout, std::vector<const Layout*>& out)
{
    if (layout.type == Layout::Type::Control)
        out.push_back(&layout);
    for (const auto& child : layout.children)
        CollectControls(child, out);
}
