#pragma once
/// The vocabulary in which dialog templates are written. A template is a
/// short function beside its dialog that returns a Layout: columns, rows,
/// forms, groups and tabs of controls, closed by a row of buttons. The
/// toolkit turns it into real layouts, so a dialog sizes itself to its
/// contents and survives any font and display scale; nothing is positioned
/// by coordinates. Where a control should take up spare room, give it a
/// Grow factor; a Stretch takes up room between controls.
///
///     Layout OffsetDialog::Template()
///     {
///         return Window("Offset", Column({
///             Form({{"Offset:", Measure(Item::Offset)}, {"Corner:", DropDown(Item::Corner)}}),
///             CheckBox(Item::AutoPreview, "Auto Preview"),
///             OkCancel(),
///         }));
///     }
///
/// Item ids belong to their dialog: an enumeration of the dialog's items, or
/// plain numbers. The standard commands (OK 1, Cancel 2, Yes 6, No 7) keep
/// their values in every dialog.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/text/WideString.h"

/// Text in a template: an English literal, or a number of the string tables.
struct UiText
{
    UiText() = default;
    UiText(const char* utf8) : utf8(utf8 != nullptr ? utf8 : "") {} // NOLINT(google-explicit-constructor)
    UiText(std::string text) : utf8(std::move(text)) {}              // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool IsEmpty() const { return utf8.empty() && stringId == 0; }
    /// The literal, or the string-table text (empty when the table lacks it).
    [[nodiscard]] CQN_WideString Resolve() const;

    std::string utf8;
    std::uint32_t stringId = 0;
};

/// A template text taken from the string tables by number.
inline UiText Str(std::uint32_t id)
{
    UiText text;
    text.stringId = id;
    return text;
}

/// An item id: an enumerator of a dialog's item enumeration or a number.
struct ItemId
{
    ItemId(int id) : value(id) {} // NOLINT(google-explicit-constructor)
    template <class E>
        requires std::is_enum_v<E>
    ItemId(E id) : value(static_cast<int>(id)) // NOLINT(google-explicit-constructor)
    {
    }
    int value = 0;
};

/// The standard command ids, the same in every dialog.
enum class StandardCommand : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, Close = 8, Help = 9 };
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

/// What a control item of a template becomes.
enum class ControlKind : int {
    Label,       ///< static text
    Link,        ///< clickable link text
    Edit,        ///< one-line text box
    Measure,     ///< one-line box for a length with its unit
    TextView,    ///< read-only text of several lines
    TextEdit,    ///< editable text of several lines
    CheckBox,
    Radio,
    Button,      ///< push button; in a button row its id decides its place
    Toggle,      ///< push button that stays pressed
    MenuButton,  ///< push button that drops a menu
    ColorButton, ///< colour swatch that opens the colour picker
    DropDown,    ///< list to choose one entry from
    ComboEdit,   ///< drop-down whose text can be typed
    ListView,    ///< report list with columns
    Tree,
    ScrollBar,   ///< horizontal; Vertical() makes it upright
    Slider,
    Progress,
    Stepper,     ///< up and down arrows that report single steps
    Image,       ///< picture shrunk to fit
    Canvas,      ///< owner-drawn surface: previews, grids and the like
    Placeholder, ///< room where a pane or panel is embedded
    WebView,     ///< local hint and help pages
    Separator,   ///< a thin line between sections
};

/// One node of a template. Built with the functions below and refined with
/// the modifiers, which are called on the temporaries:
///     Measure(Item::Width).Chars(8).Tip("Width of the selection")
class Layout
{
public:
    enum class Type { Window, Column, Row, Form, Group, Tabs, Control, Stretch, Spacing, Buttons, Scroll };

    struct FormRow;
    struct TabPage;

    // --- modifiers ----------------------------------------------------------
    /// Share of spare room along the parent column or row (0: natural size).
    Layout Grow(int factor) && { grow = factor; return std::move(*this); }
    Layout Tip(UiText text) && { tooltip = std::move(text); return std::move(*this); }
    /// The name that screen readers announce when the control has no caption.
    Layout Name(UiText text) && { accessibleName = std::move(text); return std::move(*this); }
    /// Width for about this many average characters (text boxes, lists).
    Layout Chars(int count) && { chars = count; return std::move(*this); }
    /// Height for about this many lines of text (text views, lists, trees).
    Layout Lines(int count) && { lines = count; return std::move(*this); }
    /// Smallest size in logical pixels, for drawn content such as previews.
    /// It is drawn for the default font and grows with a larger one.
    Layout MinSize(int width, int height) && { minWidth = width; minHeight = height; return std::move(*this); }
    /// The smallest size stays as given whatever the interface font: for a
    /// control that draws icons or a font of its own, and for a room whose
    /// pane sizes itself by its own fonts.
    Layout SizeInPixels() && { flags |= kSizeInPixels; return std::move(*this); }
    /// Keeps the control at its smallest size (swatches, small drawn boxes).
    Layout Fixed() && { flags |= kFixed; return std::move(*this); }
    /// Keeps the control at its smallest width while it takes the height it
    /// is given (strips and panes beside a growing area).
    Layout FixedWidth() && { flags |= kFixedWidth; return std::move(*this); }
    Layout Default() && { flags |= kDefault; return std::move(*this); }
    Layout Disabled() && { flags |= kDisabled; return std::move(*this); }
    Layout Hidden() && { flags |= kHidden; return std::move(*this); }
    Layout Checked() && { flags |= kChecked; return std::move(*this); }
    /// A check box that can also show the indeterminate state.
    Layout ThreeState() && { flags |= kThreeState; return std::move(*this); }
    Layout ReadOnly() && { flags |= kReadOnly; return std::move(*this); }
    Layout Password() && { flags |= kPassword; return std::move(*this); }
    Layout Vertical() && { flags |= kVertical; return std::move(*this); }
    /// A label's text wraps at the width it is given; a row's items stand
    /// under one another when the window would otherwise be wider than its
    /// screen.
    Layout Wrap() && { flags |= kWrap; return std::move(*this); }
    /// A label's text wraps at the width it is given, inside a word where it
    /// must: for file names and the like, which have no spaces to wrap at.
    Layout WrapAnywhere() && { flags |= kWrap | kWrapAnywhere; return std::move(*this); }
    /// Check boxes in list views.
    Layout CheckBoxes() && { flags |= kCheckBoxes; return std::move(*this); }
    /// Window: the user may resize it (on by default for windows with a
    /// growing control; this forces it).
    Layout Resizable() && { flags |= kResizable; return std::move(*this); }
    /// A pane docked along a window's edge (a tool or status bar): its
    /// contents keep only a thin margin to the pane's edges.
    Layout Flush() && { flags |= kFlush; return std::move(*this); }
    /// Window: its contents reach its edges, with no margin around them
    /// (a picture that is the whole window).
    Layout Borderless() && { flags |= kBorderless; return std::move(*this); }
    /// Column headers of a list view.
    Layout Columns(std::initializer_list<UiText> headers) && { columns.assign(headers); return std::move(*this); }
    /// Which drawn control a Canvas item is ("stones", "preview", ...).
    Layout Class(std::string name) && { className = std::move(name); return std::move(*this); }

    // --- data ---------------------------------------------------------------
    enum Flag : unsigned {
        kDefault = 1u << 0, kDisabled = 1u << 1, kHidden = 1u << 2, kChecked = 1u << 3,
        kReadOnly = 1u << 4, kPassword = 1u << 5, kVertical = 1u << 6, kWrap = 1u << 7,
        kCheckBoxes = 1u << 8, kResizable = 1u << 9, kFixed = 1u << 10, kFixedWidth = 1u << 11,
        kFlush = 1u << 12, kThreeState = 1u << 13, kSizeInPixels = 1u << 14, kBorderless = 1u << 15,
        kWrapAnywhere = 1u << 16,
    };
    [[nodiscard]] bool Has(Flag flag) const { return (flags & flag) != 0; }

    Type type = Type::Column;
    ControlKind kind = ControlKind::Label;
    int id = 0;
    UiText text;
    UiText tooltip;
    UiText accessibleName;
    std::vector<Layout> children;
    std::vector<UiText> labels; ///< form labels or tab titles, one per child
    std::vector<int> labelIds;  ///< form: the item id of each label (0: none); may be shorter
    std::vector<UiText> columns;
    std::string className;
    int grow = 0;
    int chars = 0;
    int lines = 0;
    int minWidth = 0;
    int minHeight = 0;
    int spacing = 0;
    unsigned flags = 0;
};

struct Layout::FormRow
{
    UiText label;
    Layout field;
    /// Gives the label an item id, so that the dialog can change its text or
    /// hide it with its field.
    ItemId labelId = 0;
};

struct Layout::TabPage
{
    UiText title;
    Layout page;
};

// --- containers -------------------------------------------------------------
/// The dialog's own window: its title and its contents.
Layout Window(UiText title, Layout body);
Layout Column(std::initializer_list<Layout> items);
Layout Row(std::initializer_list<Layout> items);
/// Labels beside their fields, the labels aligned as the desktop does it.
/// An empty label lets the field start in the field column.
Layout Form(std::initializer_list<Layout::FormRow> rows);
/// A titled frame around its contents.
Layout Group(UiText title, Layout body);
/// The body scrolls up and down when the room is lower than its smallest
/// height (a strip of panels on a short screen); otherwise it fills the room.
Layout Scroll(Layout body);
/// Pages behind tabs; the id names the tab control.
Layout Tabs(ItemId id, std::initializer_list<Layout::TabPage> pages);
/// Spare room between items (the anchor of old layouts).
Layout Stretch();
/// A fixed gap in logical pixels.
Layout Spacing(int pixels);
/// The closing row of buttons. Buttons with the standard ids are ordered as
/// the desktop orders them; the others come first, in the given order.
Layout Buttons(std::initializer_list<Layout> buttons);
Layout OkCancel();
/// One button "Close" with the Cancel id: Escape and the close box agree.
Layout CloseButton();

// --- controls ---------------------------------------------------------------
Layout Label(UiText text);
Layout Label(ItemId id, UiText text = {});
Layout Link(ItemId id, UiText text);
Layout Edit(ItemId id);
Layout Measure(ItemId id);
Layout TextView(ItemId id);
Layout TextEdit(ItemId id);
Layout CheckBox(ItemId id, UiText text);
Layout Radio(ItemId id, UiText text);
Layout Button(ItemId id, UiText text);
Layout Toggle(ItemId id, UiText text);
Layout MenuButton(ItemId id, UiText text);
Layout ColorButton(ItemId id);
Layout DropDown(ItemId id);
Layout ComboEdit(ItemId id);
Layout ListView(ItemId id);
Layout Tree(ItemId id);
Layout ScrollBar(ItemId id);
Layout Slider(ItemId id);
Layout Progress(ItemId id);
Layout Stepper(ItemId id);
Layout Image(ItemId id);
Layout Canvas(ItemId id, std::string className);
Layout Placeholder(ItemId id);
Layout WebView(ItemId id);
Layout Separator();

/// Every control item of a layout, depth first, in template order.
void CollectControls(const Layout& layout, std::vector<const Layout*>& out);
