/*
 * Opens registered dialog templates with sample content, checks their layout and saves them as
 * pictures, or shows one of them on the display. PrepareGalleryRun has to come first, because it
 * sets environment variables that the toolkit reads when RunGallery starts it. MakeDialogFor picks
 * the dialog object for a number; the checks and the picture run then open it modeless through
 * Open and examine it with a DialogDriver, while ShowGalleryTemplate runs it modally. A modeless
 * window is destroyed and the pending events run before its object goes, so one dialog leaves
 * nothing queued for the next.
 */
#include "ui/core/Gallery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "model/font/FontRecord.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "platform/system/ProgramPaths.h"
#include "ui/color/ColorPicker.h"
#include "ui/color/ColorStore.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/FontPreview.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/Lists.h"
#include "ui/controls/NestPreview.h"
#include "ui/controls/ScrollablePreviews.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "ui/controls/StonesControl.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/Menu.h"
#include "ui/core/Progress.h"

namespace {

/// Every control kind with sample content, one tab per family.
class ControlShowcase : public CQN_Dialog
{
public:
    // Template places a control under its number and OnInitDialog binds a member to the same
    // number, so a number must stay unique within this window. The tens follow the families: 110
    // to 119 are the choices, 150 to 153 the sheet and mirror previews, 160 to 164 the nest and
    // the fonts.
    enum Item : int {
        Pages = 100, Name = 101, Width = 102, Count = 103, Notes = 104, Font = 105,
        Preview = 110, Mirror = 111, Cut = 112, Style = 113, Weld = 114, Tools = 115, Swatch = 116, Corner = 117,
        Amount = 118, Nudge = 119,
        Files = 120, Folders = 121,
        Picture = 130, Grid = 131, Stones = 132,
        Busy = 140, Help = 141, About = 142, Hint = 143, Bar = 144, Log = 145,
        Sheet = 150, SheetAcross = 151, SheetDown = 152, MirrorView = 153,
        Nest = 160, NestAcross = 161, NestDown = 162, Fonts = 163, FontsBar = 164,
    };

    // Static and without parameters, so that its address fits DialogTemplateFn; the layout
    // therefore carries no sample values that need an object, and OnInitDialog adds those. The
    // order of the tabs sets the page numbers in picture names and problem reports: Text is page
    // 0, Lists page 2 and Page page 7.
    static Layout Template()
    {
        return Window("Controls",
                      Column({
                          Tabs(Pages,
                               {
                                   {"Text", Form({{"Name:", Edit(Name).Tip("The design's name")},
                                                  {"Width:", Measure(Width)},
                                                  {"Copies:", Edit(Count)},
                                                  {"Font:", ComboEdit(Font)},
                                                  {"Notes:", TextEdit(Notes).Lines(4)}})},
                                   {"Choices",
                                    Column({
                                        CheckBox(Preview, "Auto Preview").Checked(),
                                        CheckBox(Mirror, "Mirror the cut"),
                                        Group("Cut style", Column({Radio(Cut, "Cut").Checked(), Radio(Style, "Draw with a pen")})),
                                        Row({Toggle(Weld, "Weld"), MenuButton(Tools, "Tools"), ColorButton(Swatch).Name("Fill colour"), Stretch()}),
                                        Form({{"Corner:", DropDown(Corner)}, {"Amount:", Slider(Amount)}}),
                                        Row({Label("Nudge:"), Stepper(Nudge).Name("Nudge"), Stretch()}),
                                        Stretch(),
                                    })},
                                   {"Lists", Row({ListView(Files).Columns({"Name", "Size"}).Grow(2), Tree(Folders).Grow(1)})},
                                   {"Pictures", Row({Image(Picture).MinSize(160, 120).Name("Picture"),
                                                     Canvas(Grid, "preview").MinSize(160, 120).Name("Preview"),
                                                     Canvas(Stones, "stones").MinSize(170, 120).Name("Stones")})},
                                   {"Previews",
                                    Row({Column({Row({Canvas(Sheet, "preview").MinSize(220, 220).Grow(1).Name("Sheet preview"),
                                                      ScrollBar(SheetDown).Vertical().Name("Scroll the sheet up and down")})
                                                     .Grow(1),
                                                 ScrollBar(SheetAcross).Name("Scroll the sheet sideways")})
                                             .Grow(1),
                                         Canvas(MirrorView, "preview").MinSize(200, 220).Grow(1).Name("Mirror preview")})},
                                   {"Grids",
                                    Row({Column({Row({Canvas(Nest, "nest").MinSize(240, 220).Grow(1).Name("Nest preview"),
                                                      ScrollBar(NestDown).Vertical().Name("Scroll the mat up and down")})
                                                     .Grow(1),
                                                 ScrollBar(NestAcross).Name("Scroll the mat sideways")})
                                             .Grow(1),
                                         Row({Canvas(Fonts, "fontpreview").MinSize(360, 220).Grow(1).Name("Font samples"),
                                              ScrollBar(FontsBar).Vertical().Name("Scroll the samples")})
                                             .Grow(1)})},
                                   {"Progress",
                                    Column({
                                        Progress(Busy),
                                        Link(Help, "Open the help pages"),
                                        Label(About, "Long texts wrap within the window instead of running past its edge, "
                                                     "whatever the font and the display scale.")
                                            .Wrap(),
                                        Separator(),
                                        TextView(Log).Lines(3),
                                        ScrollBar(Bar),
                                    })},
                                   {"Page", Column({WebView(Hint).Name("Hint page")})},
                               })
                              .Grow(1),
                          OkCancel(),
                      }));
    }

    // Fills the window once its controls exist. The binds come first, since the calls after them
    // reach the controls through the bound members.
    bool OnInitDialog() override
    {
        Bind(tabs, Pages);
        Bind(width, Width);
        Bind(count, Count);
        Bind(font, Font);
        Bind(corner, Corner);
        Bind(amount, Amount);
        Bind(files, Files);
        Bind(folders, Folders);
        Bind(picture, Picture);
        Bind(grid, Grid);
        Bind(stones, Stones);
        Bind(busy, Busy);
        Bind(log, Log);
        Bind(hint, Hint);
        Bind(swatch, Swatch);
        Bind(tools, Tools);
        Bind(sheetAcross, SheetAcross);
        Bind(sheetDown, SheetDown);
        Bind(sheet, Sheet);
        Bind(mirror, MirrorView);
        Bind(nestAcross, NestAcross);
        Bind(nestDown, NestDown);
        Bind(nest, Nest);
        Bind(fontsBar, FontsBar);
        Bind(fontGrid, Fonts);
        width.SetUnit(MeasureUnit::Mm, false);
        width.SetInputMode(EditInputMode::UnsignedDecimal);
        width.AddSpinArrows(0, 1000, 0.5);
        width.SetDouble(25.4, 0, 2, true);
        count.SetInputMode(EditInputMode::UnsignedInteger);
        count.AddSpinArrows(1, 99, 1);
        count.SetInt(3, true);
        // The entries go in before the selection, which names one of them by index: 0 is Sans
        // here, and 1 is Round in the corner list below.
        for (const char* face : {"Sans", "Serif", "Monospace"})
            font.AddString(CQN_WideString(face));
        font.SetCurSel(0);
        for (const char* name : {"Sharp", "Round", "Bevel"})
            corner.AddString(CQN_WideString(name));
        corner.SetCurSel(1);
        amount.SetRange(0, 100);
        amount.SetPos(40);
        files.SetColumns({CQN_WideString("Name"), CQN_WideString("Size")});
        const char* names[] = {"Butterfly.svg", "Lettering.vdn6", "Mat 12x12.svg", "Stencil.pdf"};
        // One item record serves both columns. InsertItem makes the row with its name, then the
        // same record with subItem 1 sets the size in that row, so the insertion has to come
        // first. The sizes run 37, 74, 111 and 148 KB.
        for (int i = 0; i < 4; ++i) {
            CQN_ListViewItem item;
            item.mask = CQN_ListViewItem::Text;
            item.item = i;
            item.text = CQN_WideString(names[i]);
            files.InsertItem(item);
            item.subItem = 1;
            item.text = CQN_WideString(std::to_string((i + 1) * 37) + " KB");
            files.SetItem(item);
        }
        files.SelectItem(1, true);
        // The root is inserted first because the two rows below it name it as their parent; it is
        // expanded once they are there.
        auto* root = folders.InsertItem(nullptr, CQN_WideString("My Designs"), 1);
        folders.InsertItem(root, CQN_WideString("Birthdays"), 2);
        folders.InsertItem(root, CQN_WideString("Stencils"), 3);
        folders.Expand(root, true);
        CQN_Image sample;
        // When the picture cannot be created, the control stays without one and the rest of the
        // window is still filled.
        if (sample.Create(64, 48, 24)) {
            std::uint8_t* p = sample.Pixels();
            // The pointer runs on from row to row without a skip. A row is 64 pixels of 3 bytes,
            // 192 bytes, which is a multiple of four, so even rows aligned to four bytes have no
            // padding. Another width could need a step at the end of each row.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x, p += 3) {
                    // The factors keep the gradient within a byte: the last column gives 63 * 4 =
                    // 252 and the last row 47 * 5 = 235. A larger sample with the same factors
                    // would wrap round to dark values.
                    p[0] = static_cast<std::uint8_t>(x * 4);
                    p[1] = static_cast<std::uint8_t>(y * 5);
                    p[2] = 160;
                }
            picture.background = CQN_Color::FromRgb(0.2, 0.2, 0.2);
            picture.SetImage(sample, 0);
        }
        grid.PrepareForDrawing();
        // The handler captures nothing and draws through the preview it is handed, so it does not
        // depend on the life of this dialog. It draws nothing when there is no canvas.
        grid.drawEvent.Connect([](CQN_VeskControlPreview* p) {
            if (CQN_DrawingContext* canvas = p->GetCanvas())
                canvas->FillRect({40, 30, 110, 80}, 0x00C08030);
        });
        stones.SetSource(&stoneSet);
        stones.SetCurrentStone(nullptr);
        // Marquee is turned off before the range and position are set, so that the bar shows a
        // fixed 60 of 100 and the picture comes out the same on each run.
        busy.SetMarquee(false);
        busy.SetRange(0, 100);
        busy.SetPos(60);
        log.SetTextView(CQN_WideString("Connected to the cutter.\nSent 1,024 bytes.\nDone."));
        swatch.SetColor(CQN_Color::FromRgb(0.85, 0.25, 0.3), false);
        const std::filesystem::path page = std::filesystem::temp_directory_path() / "vardeno-gallery-hint.html";
        // The browser loads a file, so the sample page is written to the temporary folder first.
        // If it cannot be opened for writing, the control is left without a page.
        if (FILE* file = std::fopen(page.c_str(), "w")) {
            std::fputs("<html><body><h2>Loading the mat</h2><p>Line the mat up with the guides and press "
                       "<b>Load</b>. The cutter pulls the mat in and finds its origin.</p>"
                       "<p><a href=\"https://example.invalid/help\">More about mats</a></p></body></html>", file);
            // Closed before the browser is sent to it: until then the text may still sit in the
            // stream's buffer and the page would load empty or cut short.
            std::fclose(file);
            hint.NavigateToFile(CQN_FilePath(page.string()));
        }
        // Needs the scroll bars and previews bound above, because it connects them to each other
        // and hands them their objects.
        FillPreviews();
        toolsMenu.CreateSampleMenu();
        toolsMenu.AppendTextItem(1, CQN_WideString("Copy\tCtrl+C"));
        tools.menu = &toolsMenu;
        return true;
    }

    /// A sheet with three shapes, the same shapes to mirror and to nest, and
    /// a short text set in the fonts that come with the desktop.
    void FillPreviews()
    {
        // Positions and sizes are given in units of 96, as in inches at 96 to the inch. The
        // ellipse below with x 4.5, y 2 and both sides 2.5 gets the box from 432, 192 to 672, 432.
        // The flag chooses an ellipse; without it the shape is a rectangle with corners of 12.
        const auto shape = [](double x, double y, double w, double h, bool round, double r, double g, double b) {
            auto object = std::make_unique<CQN_VeskObjectShape>();
            const CQN_VeskBounds box{x * 96, y * 96, (x + w) * 96, (y + h) * 96};
            if (round)
                object->path_list.AddEllipse(box);
            else
                object->path_list.AddRoundedRect(box, 12, 12);
            // The bounds are worked out after the path has been added, since they follow from it.
            object->UpdateVisualBounds();
            object->SetFillType(FillType::Color);
            object->SetFillColor(CQN_Color::FromRgb(r, g, b));
            return object;
        };
        shapes.push_back(shape(1, 1, 3, 2, false, 0.85, 0.25, 0.3));
        shapes.push_back(shape(4.5, 2, 2.5, 2.5, true, 0.2, 0.5, 0.85));
        shapes.push_back(shape(2, 5, 4, 3, false, 0.3, 0.7, 0.4));
        // The shapes stay owned by the first list; this one holds plain pointers for the previews.
        // They point at the objects and not into the vector, so they hold however the vector
        // grows, as long as no shape is removed.
        for (const auto& object : shapes)
            shown.push_back(object.get());
        // Takes the first two shapes, the rounded rectangle and the ellipse, so it has to follow
        // the loop that fills the list.
        mirrored = {shown[0], shown[1]};
        // A scrolling preview is wired in two steps: the scroll view gets its bars, then the
        // preview gets the view as its host. The nest and the font samples below follow the same
        // pattern; the mirror preview has no bars and is given its objects alone.
        sheetView.SetBars(&sheetAcross, &sheetDown);
        sheet.SetHost(&sheetView);
        sheet.SetSheetSize(8.5, 11);
        // The preview gets the address of the list, not a list of its own, so the list is a member
        // and is filled before this call.
        sheet.SetObjects(&shown, CQN_VeskControlObjectPreviewScrollable::kSheetMode |
                                     CQN_VeskControlObjectPreviewScrollable::kInchGrid);
        mirror.SetObjects(&mirrored, 0);
        nestView.SetBars(&nestAcross, &nestDown);
        nest.SetHost(&nestView);
        // The objects are set before Render, which has nothing else here to draw from.
        nest.nestedObjects = shown;
        nest.Render(0);

        CQN_FilePath singleLine(vd::platform::ResourceFolder());
        singleLine.AppendComponent("fonts/single-line/VardenoSingleLine.opf");
        // Without the font file the loop is skipped and the sample text stays empty; the font list
        // is still built and shown.
        if (baseFont.LoadFromFile(singleLine))
            for (char16_t c : std::u16string(u"Abc")) {
                auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
                GlyphBuildParams params;
                params.font = &baseFont;
                params.character = c;
                // A character that the font cannot build is left out, and the text goes on with
                // the next one. A built glyph passes into the text's ownership.
                if (glyph->InitFromChar(params))
                    sampleText.TypeGlyph(std::move(glyph), nullptr);
            }
        sampleText.SetFillType(FillType::Color);
        std::vector<const FontRecord*> list;
        for (const char* face : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans",
                                 "DejaVu Serif", "DejaVu Sans Mono"}) {
            // The records are held by pointer so that the addresses put into the list stay good
            // while this vector grows. The vector is a member because the font grid keeps using
            // those records after this method has returned.
            faces.push_back(std::make_unique<FontRecord>());
            // A face that is not accepted stays out of the list, so the samples show fewer fonts
            // instead of an unusable one. Its record merely stays in the vector until the dialog
            // goes.
            if (faces.back()->SetFaceName(CQN_WideString(face)))
                list.push_back(faces.back().get());
        }
        fontsView.pixelScroll = true;
        // The samples scroll up and down only, so there is no bar for the sideways direction, just
        // as the template has none.
        fontsView.SetBars(nullptr, &fontsBar);
        fontGrid.SetHost(&fontsView);
        fontGrid.SetFonts(std::move(list));
        fontGrid.SetSample(&sampleText);
        fontGrid.SetZoom(0.6);
    }

    // The sample stones: a stone is known by its index, and its size sets how it is drawn.
    class StoneSet : public CQN_StoneCellSource
    {
    public:
        // Must match the length of the array below, since the other two methods use the index
        // without checking it; valid indexes are 0 to 8.
        int StoneCount() const override { return 9; }
        // Hands out the address of the size as the stone's identity. The sizes 6, 8 and 10 occur
        // twice, so the value could not tell those stones apart, but the address can.
        const void* StoneAt(int i) const override { return &sizes[static_cast<std::size_t>(i)]; }
        void DrawStone(int i, CQN_DrawingContext& context, const CQN_IntRect& cell) const override
        {
            // The inset shrinks as the size grows, and the size is also the corner radius. In a
            // cell 32 pixels wide and high, size 4 gives an inset of 12 and so a square of 8 with
            // corners of 4, which is a circle. A size above 16 would make the inset negative and
            // draw past the cell.
            const int inset = 16 - sizes[static_cast<std::size_t>(i)];
            context.FillRoundedRect({cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset},
                                    sizes[static_cast<std::size_t>(i)], 0x00A0A0A0);
        }
        std::array<int, 9> sizes{4, 6, 8, 10, 12, 14, 6, 8, 10};
    };

    CQN_ControlTab tabs;
    CQN_ControlEditBoxMeasure width;
    CQN_ControlEditBox count;
    CQN_ControlDropList font;
    CQN_ControlDropList corner;
    CQN_ControlSlider amount;
    CQN_ControlListView files;
    CQN_ControlTree folders;
    CQN_ControlImage picture;
    CQN_VeskControlPreview grid;
    CQN_VeskControlRhinestoneStones stones;
    CQN_ControlProgressBar busy;
    CQN_ControlTextViewBox log;
    CQN_WebBrowserControl hint;
    CQN_ControlColorButton swatch;
    CQN_ControlButtonMenu tools;
    CQN_Menu toolsMenu;
    StoneSet stoneSet;
    // The previews borrow what they show: it is declared before them.
    std::vector<std::unique_ptr<CQN_VeskObject>> shapes;
    std::vector<CQN_VeskObject*> shown, mirrored;
    FontRecord baseFont;
    CQN_VeskObjectGroupText sampleText;
    std::vector<std::unique_ptr<FontRecord>> faces;
    // Members are destroyed in reverse order of declaration: the previews go first, then the
    // scroll views, then these bars, and last the fonts, text and shapes above. Moving a preview
    // above what it shows would leave it with dangling pointers while it is being destroyed.
    CQN_ControlScrollBar sheetAcross, sheetDown, nestAcross, nestDown, fontsBar;
    CQN_ControlScrollView sheetView, nestView, fontsView;
    CQN_VeskControlObjectPreviewScrollable sheet;
    CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable mirror;
    CQN_VeskControlFxNestPreview nest;
    CQN_VeskControlFontPreview fontGrid;
};

// Holds the maker that SetGalleryDialogMaker stores and MakeDialogFor asks. As a local static it
// is built on first use, so it may be set at any point of the start-up; it begins empty.
GalleryDialogMaker& ProgramDialogMaker()
{
    static GalleryDialogMaker maker;
    return maker;
}

/// Makes the dialog object that a template belongs to, so that its own
/// start-up fills it; plain dialogs for the others.
std::unique_ptr<CQN_Dialog> MakeDialogFor(int number)
{
    // The program's maker is asked first and can so replace even the dialogs known here. When none
    // is set, or it answers null for this number, the choice goes on below.
    if (const GalleryDialogMaker& maker = ProgramDialogMaker())
        if (std::unique_ptr<CQN_Dialog> dialog = maker(number))
            return dialog;
    if (number == kControlShowcaseTemplate)
        return std::make_unique<ControlShowcase>();
    if (number == kColorPickerTemplate)
        return std::make_unique<CQN_ColorPickerDialog>();
    if (number == kPleaseWaitTemplate) {
        auto wait = std::make_unique<CQN_PleaseWaitDialog>();
        wait->SetMessage(CQN_WideString("Importing 12 designs from the library..."));
        // A running marquee would look different from picture to picture, so the bar is made a
        // plain one.
        wait->SetMarquee(false);
        return wait;
    }
    // A plain dialog still opens from its template, with the controls as the template leaves them.
    // The answer is therefore never null, and callers use it without a test.
    return std::make_unique<CQN_Dialog>();
}

/// The picker's panes live inside the picker; they are shown there.
bool IsPaneOfAnother(int number) { return number == kColorModelsPaneTemplate || number == kColorSwatchPaneTemplate; }

/// " " and the dialog's title, as a file name may carry it; empty for a
/// window without a title.
std::string PictureTitle(const CQN_Dialog& dialog)
{
    // Works on the bytes of the UTF-8 text. A slash would start a subfolder, so "Import/Export"
    // becomes " Import-Export" in the end.
    std::string title = dialog.GetTitle().ToUtf8();
    for (char& c : title)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '-';
    while (!title.empty() && (title.back() == '.' || title.back() == ' '))
        title.pop_back(); // "Print Setup..." reads as "Print Setup"
    // The space comes with the title so that the caller can append the answer straight to the
    // number; without a title the file is named by the number alone. A title of nothing but dots
    // and spaces counts as none.
    return title.empty() ? std::string() : " " + title;
}

constexpr const char* kGalleryUsage =
    "usage: vardeno-gallery FOLDER [--scale N] [--screen WxH]\n"
    "       vardeno-gallery --show NUMBER [--scale N]\n"
    "Saves a picture of every dialog into FOLDER, named after its number and title\n"
    "(\"947 New Project.png\"), at the size it opens at on a screen of WxH logical\n"
    "pixels (1920x1080 by default), without a display. --show opens one dialog in\n"
    "a window on the display. --scale sets the display scale.\n";

/// The offscreen platform's screen file of this run; removed once the
/// toolkit has read it.
std::filesystem::path GalleryScreenFile()
{
    // The process id keeps runs at the same time from overwriting each other's file.
    // PrepareGalleryRun writes it and RunGallery removes it, so both must run in the same process
    // to arrive at the same name.
    return std::filesystem::temp_directory_path() / ("vardeno-gallery-screen-" + std::to_string(getpid()) + ".json");
}

// Shared by PrepareGalleryRun and RunGallery, so that both recognise the same spellings.
bool IsHelpArgument(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// Opens the dialog without an owner, using the number both as template and as dialog number. Null
// means that the window could not be created. On success the caller has to call DestroyModeless
// before it lets the object go.
std::unique_ptr<CQN_Dialog> Open(int number)
{
    std::unique_ptr<CQN_Dialog> dialog = MakeDialogFor(number);
    if (!dialog->CreateModelessWindow(number, nullptr, number))
        return nullptr;
    return dialog;
}

} // namespace

// Replaces an earlier maker; an empty one brings back the choice made in MakeDialogFor alone.
void SetGalleryDialogMaker(GalleryDialogMaker maker) { ProgramDialogMaker() = std::move(maker); }

// May be called repeatedly: the colours are loaded on the first call, and registering the showcase
// again puts the same function under the same number. The checks below do not call it themselves,
// so the showcase can be checked only after it has run.
void RegisterGalleryTemplates()
{
    // The colours the program loads at start-up: the shipped palettes, and
    // custom colours as on a first start (all white).
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        LoadStartupPalettes(CQN_FilePath(std::string()));
        (void)LoadCustomColors(CQN_FilePath(std::string()));
    }
    GetDialogTemplates().Register(kControlShowcaseTemplate, &ControlShowcase::Template);
}

std::vector<std::string> CheckGalleryTemplate(int number)
{
    // A pane is checked as part of the picker that holds it, so its number gives the picker's
    // problems.
    if (IsPaneOfAnother(number))
        number = kColorPickerTemplate;
    std::unique_ptr<CQN_Dialog> dialog = Open(number);
    if (dialog == nullptr)
        return {"the template does not open"};
    std::vector<std::string> problems = CQN_DialogDriver(*dialog).CheckLayout();
    // The type is tested instead of the number, because the program's maker may have supplied a
    // different dialog for this number.
    if (auto* showcase = dynamic_cast<ControlShowcase*>(dialog.get()))
        for (int page = 1; page < showcase->tabs.GetCount(); ++page) {
            showcase->tabs.SelectTab(page);
            for (std::string& problem : CQN_DialogDriver(*dialog).CheckLayout())
                problems.push_back("tab " + std::to_string(page) + ": " + problem);
        }
    dialog->DestroyModeless();
    // Runs what closing the window has queued while the dialog object still exists; it is deleted
    // when this function returns.
    ProcessPendingEvents();
    return problems;
}

std::vector<std::string> CheckGalleryTemplateFits(int number)
{
    if (IsPaneOfAnother(number))
        number = kColorPickerTemplate;
    std::unique_ptr<CQN_Dialog> dialog = Open(number);
    if (dialog == nullptr)
        return {"the template does not open"};
    // Measured at the size the window opened with; CheckLayout would first lay it out at its
    // natural size.
    std::vector<std::string> problems = CQN_DialogDriver(*dialog).CheckFitsWorkArea();
    dialog->DestroyModeless();
    ProcessPendingEvents();
    return problems;
}

std::vector<std::string> SaveGalleryPictures(const std::string& folder, std::vector<std::string>* problems)
{
    RegisterGalleryTemplates();
    std::vector<std::string> written;
    std::error_code ignored;
    // An error is not reported here. It shows in the answer instead, which lists just the pictures
    // that could be saved.
    std::filesystem::create_directories(folder, ignored);
    // Numbers returns a list of its own, in ascending order, so the loop does not depend on the
    // registry staying unchanged while dialogs open.
    for (const int number : GetDialogTemplates().Numbers()) {
        if (IsPaneOfAnother(number))
            continue;
        std::unique_ptr<CQN_Dialog> dialog = Open(number);
        if (dialog == nullptr)
            continue;
        CQN_DialogDriver driver(*dialog);
        // A caller that passes null gets the pictures without the layout check.
        if (problems != nullptr)
            for (const std::string& problem : driver.CheckLayout())
                problems->push_back(std::to_string(number) + ": " + problem);
        const std::string title = PictureTitle(*dialog);
        // The number leads the name and is unique, so two dialogs with the same title do not
        // overwrite each other. Page 0 has no suffix: "947 New Project" for the dialog as it
        // opens, "947-2 New Project" for its page 2.
        const auto name = [&](int page) {
            return std::to_string(number) + (page > 0 ? "-" + std::to_string(page) : std::string()) + title;
        };
        // Page -1 stands for the dialog as it opened, with no tab selected for it. The further
        // pages of the showcase and the picker's page 1 are added behind it.
        std::vector<std::pair<std::string, int>> shots{{name(0), -1}};
        if (auto* showcase = dynamic_cast<ControlShowcase*>(dialog.get()))
            for (int page = 1; page < showcase->tabs.GetCount(); ++page)
                shots.emplace_back(name(page), page);
        if (auto* picker = dynamic_cast<CQN_ColorPickerDialog*>(dialog.get()))
            (void)picker, shots.emplace_back(name(1), 1);
        for (const auto& [name, page] : shots) {
            if (page >= 0) {
                if (auto* showcase = dynamic_cast<ControlShowcase*>(dialog.get()))
                    showcase->tabs.SelectTab(page);
                if (dynamic_cast<CQN_ColorPickerDialog*>(dialog.get()) != nullptr) {
                    CQN_ControlTab tab;
                    // The picker's tab control is reached through its item number. This object is
                    // needed just to select the page and is gone before the picture is taken.
                    if (tab.AttachToDialogItem(CQN_ColorPickerDialog::Tab, *dialog))
                        tab.SelectTab(page);
                }
            }
            const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
            if (driver.SavePicture(path))
                written.push_back(path);
        }
        dialog->DestroyModeless();
        ProcessPendingEvents();
    }
    return written;
}

bool ShowGalleryTemplate(int number)
{
    RegisterGalleryTemplates();
    std::unique_ptr<CQN_Dialog> dialog = MakeDialogFor(number);
    // Checked before the run, so that an unknown number is told apart from a dialog the user has
    // closed; for the latter the answer is true, however it was closed.
    if (GetDialogTemplates().Find(number) == nullptr)
        return false;
    dialog->DoModal(number, nullptr, number);
    return true;
}

// Call before RunGallery with the same arguments. True means that help was asked for and nothing
// needs preparing; RunGallery then prints the usage before it starts the toolkit. Unknown options
// are passed over here, since RunGallery reports them.
bool PrepareGalleryRun(int argc, char** argv)
{
    bool show = false;
    std::string screen = "1920x1080";
    for (int i = 1; i < argc; ++i) {
        if (IsHelpArgument(argv[i]))
            return true;
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            setenv("QT_SCALE_FACTOR", argv[++i], 1); // before the toolkit starts
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            screen = argv[++i];
        else if (std::strcmp(argv[i], "--show") == 0)
            show = true;
    }
    // A dialog to be shown needs the real display, and a platform already chosen in the
    // environment is respected. In both cases the screen size is not used.
    if (show || std::getenv("QT_QPA_PLATFORM") != nullptr)
        return false;
    int width = 0, height = 0;
    // Both numbers must be readable and in range, or both fall back to the default: "1024" alone
    // and "300x900" each give 1920x1080, not a mixture.
    if (std::sscanf(screen.c_str(), "%dx%d", &width, &height) != 2 || width < 320 || height < 240 ||
        width > 16384 || height > 16384)
        width = 1920, height = 1080;
    // The offscreen platform reads its screens from a small file.
    const std::filesystem::path config = GalleryScreenFile();
    if (FILE* file = std::fopen(config.c_str(), "w")) {
        // The screen has a pixel ratio of 1 and 96 dots per inch, so its size in the file is its
        // size in logical pixels. A display scale comes in separately, through the variable set
        // for --scale.
        std::fprintf(file, "{\"screens\": [{\"name\": \"gallery\", \"x\": 0, \"y\": 0, \"width\": %d, "
                           "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                     width, height);
        std::fclose(file);
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    } else {
        // Without the file the pictures are still made, on the offscreen platform's own default
        // screen instead of the requested one.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    return false;
}

// Answers the exit code: 0 when all went well or help was asked for, 2 for an unknown option, and
// 1 for missing arguments, an unknown dialog number or layout problems.
int RunGallery(int argc, char** argv)
{
    std::string folder;
    int show = 0;
    for (int i = 1; i < argc; ++i) {
        if (IsHelpArgument(argv[i])) {
            std::cout << kGalleryUsage;
            return 0;
        }
        if ((std::strcmp(argv[i], "--scale") == 0 || std::strcmp(argv[i], "--screen") == 0) && i + 1 < argc) {
            ++i; // taken before the toolkit started
        } else if (std::strcmp(argv[i], "--show") == 0 && i + 1 < argc) {
            // Text that is not a number gives 0, which counts as no --show at all; without a
            // folder the usage is then printed.
            show = std::atoi(argv[++i]);
        } else if (argv[i][0] == '-') {
            std::cerr << "vardeno-gallery: unknown option " << argv[i] << "\n" << kGalleryUsage;
            return 2;
        } else {
            // With several folders named, the last one counts.
            folder = argv[i];
        }
    }
    if (folder.empty() && show == 0) {
        std::cerr << kGalleryUsage;
        return 1;
    }
    // Comes after the arguments have been read, so that help and usage errors need no toolkit.
    InitInterface(argc, argv);
    std::error_code ignored;
    // The toolkit has read the screen file by now. The error is ignored because there may be no
    // file, as with --show or a platform set from outside.
    std::filesystem::remove(GalleryScreenFile(), ignored);
    if (show != 0) {
        if (!ShowGalleryTemplate(show)) {
            std::cerr << "vardeno-gallery: no dialog " << show << "\n";
            return 1;
        }
        return 0;
    }
    std::vector<std::string> problems;
    const std::vector<std::string> written = SaveGalleryPictures(folder, &problems);
    // The paths go to standard output and the problems to standard error, so a script can read the
    // list of pictures by itself.
    for (const std::string& path : written)
        std::cout << path << "\n";
    for (const std::string& problem : problems)
        std::cerr << "layout: " << problem << "\n";
    // Layout problems make the run fail although the pictures have been saved, which lets a build
    // step notice them.
    return problems.empty() ? 0 : 1;
}
