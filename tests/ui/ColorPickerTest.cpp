// The colour picker: models, fields, custom colours, palettes, the swatch button.
#include <QApplication>
#include <QWidget>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiTest.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/prefs/PrefsManager.h"
#include "options/AppOptions.h"
#include "ui/color/ColorControls.h"
#include "ui/color/ColorModels.h"
#include "ui/color/ColorPicker.h"
#include "ui/color/ColorStore.h"
#include "ui/controls/ColorButton.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

namespace fs = std::filesystem;

namespace {

using D = CQN_ColorPickerDialog;

// Joins the first count value fields with commas, such as "0,128,255". It relies on the field ids
// following one another from Field1.
std::string Fields(CQN_DialogDriver& driver, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';
        text += driver.Text(D::Field1 + i).ToUtf8();
    }
    return text;
}

// Reads the file byte for byte; one that cannot be opened gives an empty string, which then fails
// the caller's search.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path Home() { return fs::path(std::getenv("HOME")); }

} // namespace

TEST(ColorModels, FieldsRoundAndTruncateAsShown)
{
    CQN_Color color;
    // The values sit where the rules differ: 239.9 would round to 240 but is cut to 239, and 0.125
    // is 12.5 percent, which goes up to 13.
    color.SetHsv(239.9, 0.125, 1.0);
    const auto hsl = FieldValuesOf(color, PickerModel::Hsl, nullptr);
    EXPECT_EQ(hsl[0], 239) << "hue is truncated";
    EXPECT_EQ(hsl[1], 13) << "saturation rounds half up";
    std::string hex;
    const auto rgb = FieldValuesOf(CQN_Color::FromRgb(1.0, 128 / 255.0, 0), PickerModel::Rgb, &hex);
    EXPECT_EQ(hex, "FF8000");
    EXPECT_EQ(rgb[1], 128);
    struct Case
    {
        const char16_t* text;
        long value;
    };
    // Leading spaces, one '#' and a "0x" are skipped, then hex digits are read up to the first
    // other character, so "12zz" gives 0x12 and "##1" gives 0. Three digits are a plain number,
    // not the short web form: "fff" is 0xFFF.
    for (const auto& [text, value] : std::initializer_list<Case>{{u"FF8000", 0xFF8000},
                                                                 {u"#FF8000", 0xFF8000},
                                                                 {u" #0x1a", 0x1A},
                                                                 {u"##1", 0},
                                                                 {u"fff", 0xFFF},
                                                                 {u"  0x1A", 0x1A},
                                                                 {u"12zz", 0x12},
                                                                 {u"", 0}})
        EXPECT_EQ(ParseHexText(text), value);
    // A grey has hue and saturation 0; black sits at the bottom of the map.
    const MapPositions grey = MapPositionsOf(CQN_Color::FromRgb(0.5, 0.5, 0.5));
    // Positions are one minus the value, so hue 0, saturation 0 and value 0 all lie at 1.0.
    EXPECT_DOUBLE_EQ(grey.hue, 1.0);
    EXPECT_DOUBLE_EQ(grey.saturation, 1.0);
    EXPECT_DOUBLE_EQ(MapPositionsOf(CQN_Color()).value, 1.0);
}

// Runs the picker as a modal dialog under a script. The custom colours are shared between tests,
// so SetUp paints every slot white and no test sees what another one added.
class ColorPickerTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (CQN_Color& entry : CustomColors())
            entry = CQN_Color::FromRgb(1, 1, 1);
    }
    /// Runs the picker on the record with the script; answers the result.
    int Run(CQN_ColorPickerDialog& picker, std::function<void(CQN_DialogDriver&)> script)
    {
        // DoModal does not return until the dialog closes, so the script is posted beforehand and
        // runs from the dialog's own event loop. It has to end with OK or Cancel. The picker may
        // be captured by reference because it outlives the modal run.
        PostToInterfaceThread([&picker, script] {
            CQN_DialogDriver driver(picker);
            script(driver);
        });
        return picker.DoModal(kColorPickerTemplate, nullptr, 0);
    }
};

// A hue typed in "HSL" shows again as typed once it has gone to red, green
// and blue and back. In doubles the hue comes back a hair below some typed
// values: Python's colorsys gives 9.999999999999984 for 10, 20, 30 and
// 0.9999999999992704 for 1, 1, 1, while exact arithmetic gives the typed hue.
TEST(ColorModels, ATypedHueShowsAsTyped)
{
    struct Case
    {
        // There are four entries because CMYK needs four; the HSL rows leave the last one at 0.
        std::array<int, 4> typed, shown;
    };
    for (const auto& [typed, shown] : std::initializer_list<Case>{
             {{10, 20, 30, 0}, {10, 20, 30, 0}},
             {{1, 1, 1, 0}, {1, 1, 1, 0}},
             {{357, 1, 55, 0}, {357, 1, 55, 0}},
             {{200, 20, 1, 0}, {200, 20, 1, 0}},
             {{120, 50, 77, 0}, {120, 50, 77, 0}},
             {{360, 100, 100, 0}, {0, 100, 100, 0}}, // 360 is red, hue 0
             {{180, 0, 50, 0}, {0, 0, 50, 0}},       // a grey has no hue
         }) {
        // The typed values go into a colour and are read back from it, the same way round as when
        // the picker shows its fields again.
        const CQN_Color color = ColorFromFieldValues(PickerModel::Hsl, typed);
        EXPECT_EQ(FieldValuesOf(color, PickerModel::Hsl, nullptr), shown)
            << typed[0] << " " << typed[1] << " " << typed[2];
    }
}

TEST_F(ColorPickerTest, HexTextShowsInEveryModel)
{
    CQN_ColorPickerDialog picker;
    const int result = Run(picker, [&](CQN_DialogDriver& driver) {
        // The list holds CMYK at 0, hue, saturation and value at 1, and RGB at 2, as the fields
        // read below show.
        EXPECT_TRUE(driver.Choose(D::ModelList, 2));
        EXPECT_FALSE(driver.Choose(D::ModelList, 3)) << "three models";
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(picker.HasItem(D::FirstCustom + i));
        // The basic colours belong to the models pane and the custom ones to the picker itself, so
        // each group is looked up on its own window.
        for (const auto& [id, rgb] : CQN_ColorPickerModelsPane::BasicColors())
            EXPECT_TRUE(picker.ModelsPane()->HasItem(id)) << id;
        driver.ClearText(D::HexField);
        driver.Type(D::HexField, "#0080FF"); // a web colour, pasted with its '#'
        // Leaving the field commits its text; the other fields are read after that.
        driver.LeaveItem(D::HexField);
        EXPECT_EQ(Fields(driver, 3), "0,128,255");
        driver.ClearText(D::HexField);
        driver.Type(D::HexField, "FF8000");
        driver.LeaveItem(D::HexField);
        EXPECT_EQ(Fields(driver, 3), "255,128,0");
        driver.Choose(D::ModelList, 1);
        // Green 128 of 255 gives hue 60 x 128 / 255 = 30.1, cut to 30, with full saturation and
        // value.
        EXPECT_EQ(Fields(driver, 3), "30,100,100");
        EXPECT_EQ(driver.Text(D::Label3).ToUtf8(), "V:");
        driver.Choose(D::ModelList, 0);
        // Red is at its maximum, so black is 0. Magenta is 1 - 128 / 255 = 0.498, shown as 50, and
        // yellow is 100 because blue is 0.
        EXPECT_EQ(Fields(driver, 4), "0,50,100,0");
        EXPECT_TRUE(driver.IsShown(D::Field4));
        EXPECT_FALSE(driver.IsShown(D::HexField));
        driver.Click(kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    // No editedColor was set, so the result lies in the picker's ownColor, together with the model
    // that was shown last.
    EXPECT_EQ(picker.ownColor.model, PickerModel::Cmyk);
    CQN_Color chosen = picker.ownColor.color;
    // A colour reference has red in its lowest byte, so 255, 128, 0 gives 0x000080FF. Looking at
    // the colour in other models has not shifted green.
    EXPECT_EQ(chosen.ToColorRef(), 0x000080FFu);
}

TEST_F(ColorPickerTest, TypedValuesAreClampedWhenTheFieldCommits)
{
    CQN_ColorPickerDialog picker;
    Run(picker, [&](CQN_DialogDriver& driver) {
        driver.ClearText(D::Field1);
        driver.Type(D::Field1, "300");
        driver.LeaveItem(D::Field1);
        // 300 is above the largest value of an RGB field and becomes 255; the hex field follows
        // with FF as its first two digits.
        EXPECT_EQ(driver.Text(D::Field1).ToUtf8(), "255");
        EXPECT_EQ(driver.Text(D::HexField).ToUtf8().substr(0, 2), "FF");
        driver.Click(kIdCancel);
    });
}

TEST_F(ColorPickerTest, TheHueBarAndTheMapSetTheColourEachKeepingTheOthersMarker)
{
    CQN_ColorPickerDialog picker;
    Run(picker, [&](CQN_DialogDriver& driver) {
        CQN_ControlColorPickerModelBar& bar = picker.ModelsPane()->bar;
        CQN_ControlColorPickerModelMap& map = picker.ModelsPane()->map;
        // The mouse positions below are measured against these sizes, so the controls must have
        // been laid out first.
        ASSERT_GT(bar.GetHeight(), 0);
        ASSERT_GT(map.GetWidth(), 0);
        picker.SetWorkingColor(CQN_Color::FromRgb(0, 0, 1)); // hue 240, full saturation and value
        // The bar runs from hue 360 at the top to hue 0 at the bottom, so blue, hue 240, lies at
        // 1/3.
        EXPECT_NEAR(picker.positions.hue, 1 - 240.0 / 360, 1e-9);
        // Past either end the bar pins its marker; hue 360 and hue 0 are both red.
        for (const int y : {-10, bar.GetHeight() + 10}) {
            (void)bar.OnMouseDown(5, y, 0);
            (void)bar.OnMouseUp(5, y, 0);
            // Both ends give the same red, so the colour cannot tell them apart; the marker's
            // position has to be checked as well.
            EXPECT_EQ(picker.positions.hue, y < 0 ? 0.0 : 1.0);
            EXPECT_EQ(picker.workingColor.ToColorRef(), 0x000000FFu) << y;
            EXPECT_EQ(Fields(driver, 3), "255,0,0");
        }
        // A move without the button held changes nothing.
        (void)bar.OnMouseMove(5, bar.GetHeight() / 2, 0);
        // The loop left the marker at the bottom, so a move to half height that was taken would
        // show here as about 0.5.
        EXPECT_EQ(picker.positions.hue, 1.0);

        // The map's top left corner is white; its hue stays, and so does the bar's marker.
        (void)map.OnMouseDown(0, 0, 0);
        // The left edge has saturation 0 and the top has full value, which is white for any hue.
        // The drag to the right edge brings saturation back, and the kept hue marker supplies the
        // red.
        EXPECT_EQ(Fields(driver, 3), "255,255,255");
        (void)map.OnMouseMove(map.GetWidth(), 0, 0); // dragged to the top right: full red again
        (void)map.OnMouseUp(map.GetWidth(), 0, 0);
        EXPECT_EQ(Fields(driver, 3), "255,0,0");
        EXPECT_EQ(picker.positions.hue, 1.0);

        // A colour typed in CMYK keeps that mode through a click on the map.
        driver.Choose(D::ModelList, 0);
        driver.ClearText(D::Field2);
        driver.Type(D::Field2, "50");
        driver.LeaveItem(D::Field2);
        // Typing in a CMYK field is what puts the colour in this mode; the click below may change
        // its values but not the mode.
        ASSERT_EQ(picker.workingColor.mode, ColorMode::Cmyk);
        (void)map.OnMouseDown(map.GetWidth(), map.GetHeight() / 2, 0);
        (void)map.OnMouseUp(map.GetWidth(), map.GetHeight() / 2, 0);
        EXPECT_EQ(picker.workingColor.mode, ColorMode::Cmyk);
        driver.Click(kIdCancel);
    });
}

TEST_F(ColorPickerTest, CancelAndTabbingLeaveTheColourAlone)
{
    CQN_ColorPickerColor record;
    // These are no whole field values: 0.123456 is 31.48 of 255. A colour rebuilt from rounded
    // fields would differ from the record, which the second half of the test relies on.
    record.color = CQN_Color::FromRgb(0.123456, 0.654321, 0.5, 0.5);
    record.model = PickerModel::Hsl;
    const CQN_ColorPickerColor before = record;
    {
        CQN_ColorPickerDialog picker;
        picker.editedColor = &record;
        const int result = Run(picker, [&](CQN_DialogDriver& driver) {
            driver.ClearText(D::Field1);
            driver.Type(D::Field1, "100");
            driver.LeaveItem(D::Field1);
            driver.Click(D::AddToCustom);
            driver.Click(kIdCancel);
        });
        EXPECT_EQ(result, kIdCancel);
        // Typing changed the picker's working colour; the record behind editedColor is left as it
        // was when the dialog is cancelled.
        EXPECT_TRUE(record.color == before.color);
        EXPECT_EQ(record.model, PickerModel::Hsl);
        // The custom colours are written when the button is pressed, so Cancel does not take them
        // back. The slot was white before, and the added colour has less red.
        EXPECT_NE(CustomColors()[0].red, 1.0) << "the custom slot changed all the same";
    }
    {
        CQN_ColorPickerDialog picker;
        picker.editedColor = &record;
        Run(picker, [&](CQN_DialogDriver& driver) {
            for (int field = D::Field1; field <= D::Field3; ++field)
                driver.LeaveItem(field); // focus passes through without typing
            driver.Click(kIdOk);
        });
        EXPECT_DOUBLE_EQ(record.color.red, 0.123456) << "no rounding without a change";
        EXPECT_DOUBLE_EQ(record.color.opacity, 0.5);
    }
}

// Enter and Tab take a value field to the next value field, past the sliders
// that share its row; the sliders follow one another too. In RGB the fourth
// row is hidden, so the third field hands on to the hex field.
TEST_F(ColorPickerTest, EnterAndTabGoFromFieldToField)
{
    struct Case
    {
        int from, key;
        unsigned modifiers;
        int to;
    };
    // The flags travel as plain bits, so that several can be joined in one argument.
    const unsigned shift = static_cast<unsigned>(KeyFlags::Shift);
    CQN_ColorPickerDialog picker;
    picker.ownColor.color = CQN_Color::FromRgb(0, 0.5, 1); // 0, 128, 255
    Run(picker, [&](CQN_DialogDriver& driver) {
        for (const auto& [from, key, modifiers, to] : std::initializer_list<Case>{
                 {D::Field1, kKeyReturn, 0, D::Field2},
                 {D::Field1, kKeyTab, 0, D::Field2},
                 {D::Field2, kKeyReturn, 0, D::Field3},
                 {D::Field3, kKeyReturn, 0, D::HexField},
                 {D::Field3, kKeyTab, shift, D::Field2},
                 {D::Slider1, kKeyTab, 0, D::Slider2},
             }) {
            // The key goes to the item in from, so a row does not depend on where the row before
            // it left the focus.
            driver.PressKey(from, key, modifiers);
            EXPECT_TRUE(driver.HasFocus(to)) << from << " key " << key << " should reach " << to;
        }
        // A key pressed after Enter works in the green field, not on a slider.
        driver.ClearText(D::Field1);
        driver.Type(D::Field1, "255");
        driver.PressKey(D::Field1, kKeyReturn);
        // The End key goes to whichever item has the focus. In a text field it just moves the
        // caret, but a slider would jump to its end and change the green value, so 128 in the next
        // check shows that the field has it.
        driver.PressKeyWhereFocused(kKeyEnd);
        EXPECT_EQ(Fields(driver, 3), "255,128,255");
        driver.Click(kIdCancel);
    });
}

TEST_F(ColorPickerTest, ThePalettesTabDisablesTheFields)
{
    CQN_ColorPickerDialog picker;
    Run(picker, [&](CQN_DialogDriver& driver) {
        EXPECT_TRUE(driver.IsEnabled(D::Field1));
        // Tab 1 holds the palettes and tab 0 the models. The value fields and sliders go with the
        // models; the hex field stays usable on both.
        picker.EnableValueControls(1);
        EXPECT_FALSE(driver.IsEnabled(D::Field1));
        EXPECT_FALSE(driver.IsEnabled(D::Slider2));
        EXPECT_TRUE(driver.IsEnabled(D::HexField));
        picker.EnableValueControls(0);
        EXPECT_TRUE(driver.IsEnabled(D::Field1));
        // By keyboard: Palettes and back to General.
        const unsigned control = static_cast<unsigned>(KeyFlags::Control);
        // Control and Tab go forward to the palettes, and adding Shift goes back. The fields must
        // follow the keyboard just as they follow the direct calls above.
        driver.PressKey(D::Tab, kKeyTab, control);
        EXPECT_FALSE(driver.IsEnabled(D::Field1));
        driver.PressKey(D::Tab, kKeyTab, control | static_cast<unsigned>(KeyFlags::Shift));
        EXPECT_TRUE(driver.IsEnabled(D::Field1));
        EXPECT_TRUE(driver.IsEnabled(D::Slider2));
        driver.Click(kIdCancel);
    });
}

// A colour box's frame is centred on its edges, so half of each line's width
// lies inside: 2 pixels white along the top and the right and grey 136 along
// the left and the bottom; a selected custom box has them the other way round
// at 5 pixels, then a closed ring of 3 pixels in blue. At scale 1 the
// half-pixel edges of the wide lines cover their pixel by half.
TEST_F(ColorPickerTest, ColourBoxesAreFramedInWhiteAndGreyAndTheSelectedOneInBlue)
{
    using Rgb = std::array<int, 3>;
    constexpr Rgb red{255, 0, 0}, white{255, 255, 255}, grey{136, 136, 136}, blue{0, 0, 255};
    struct Case
    {
        bool selected;
        double scale;
        int x, y; // device pixels of a 22 x 20 box
        Rgb expected;
    };
    // One box and one context serve all the cases, so a frame left over from the case before would
    // show as a wrong pixel.
    CQN_ControlColorPickerColorBoxCustom box;
    box.SetColor(CQN_Color::FromRgb(1, 0, 0));
    CQN_DrawingContext context;
    // The selected box has 2.5 pixels of line inside and its ring 1.5. At scale 1, pixel 0 is
    // blue, pixel 1 half blue over white, (128, 128, 255), pixel 2 half white over red, (255, 128,
    // 128), and pixel 3 red. Along the top the line is grey, so pixel 1 is (68, 68, 196). At scale
    // 2 the edges fall on whole pixels: 0 to 2 blue, 3 and 4 white or grey, 5 red.
    for (const auto& [selected, scale, x, y, expected] : std::initializer_list<Case>{
             {false, 1, 10, 0, white},        {false, 1, 21, 10, white},
             {false, 1, 0, 10, grey},         {false, 1, 10, 19, grey},
             {false, 1, 0, 0, grey},          {false, 1, 1, 10, red},
             {false, 1, 10, 18, red},         {false, 2, 20, 1, white},
             {false, 2, 20, 2, red},          {false, 2, 1, 20, grey},
             {false, 2, 2, 20, red},          {true, 1, 0, 10, blue},
             {true, 1, 10, 0, blue},          {true, 1, 21, 10, blue},
             {true, 1, 10, 19, blue},         {true, 1, 1, 10, {128, 128, 255}},
             {true, 1, 10, 1, {68, 68, 196}}, {true, 1, 2, 10, {255, 128, 128}},
             {true, 1, 10, 2, {196, 68, 68}}, {true, 1, 3, 10, red},
             {true, 2, 2, 20, blue},          {true, 2, 3, 20, white},
             {true, 2, 4, 20, white},         {true, 2, 5, 20, red},
             {true, 2, 20, 4, grey},          {true, 2, 20, 5, red},
         }) {
        box.SetSelected(selected);
        ASSERT_TRUE(box.RenderTo(context, 22, 20, scale));
        // Pixels take 4 bytes and rows are a stride apart. The row offset is worked out in
        // ptrdiff_t, wide enough for pointer arithmetic.
        const std::uint8_t* p =
            context.GetData() + static_cast<std::ptrdiff_t>(y) * context.GetStride() + 4 * x;
        // Each pixel is stored as blue, green, red, so the bytes are turned round to compare them
        // as red, green, blue.
        const Rgb shown{p[2], p[1], p[0]};
        // Half coverage of 255 is 127.5, so a difference of up to 2 leaves room for rounding in
        // the drawing.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], expected[i], 2)
                << (selected ? "selected" : "plain") << " at scale " << scale << ", pixel " << x << "," << y;
    }
    CQN_ControlColorPickerColorBox plain;
    plain.SetColor(CQN_Color::FromRgb(1, 0, 0));
    ASSERT_TRUE(plain.RenderTo(context, 22, 20, 1));
    EXPECT_EQ(context.GetData()[10 * 4 + 2], 255) << "the Old, New and basic boxes have the same frame";
    // This is the red channel of the left edge: the frame's grey gives 136 where the box's own red
    // would give 255.
    EXPECT_EQ(context.GetData()[static_cast<std::ptrdiff_t>(10) * context.GetStride() + 2], 136);
}

TEST_F(ColorPickerTest, CustomColoursFileKeepsEverySlot)
{
    CustomColors()[0] = CQN_Color::FromRgb(1.0, 128 / 255.0, 0.0);
    CustomColors()[1] = CQN_Color::FromCmyk(0.1, 0.7, 0.3, 0.2);
    // The mode decides which set of components is written for the slot; here it has to be "cmyk"
    // for magenta to reach the file.
    CustomColors()[1].mode = ColorMode::Cmyk;
    const CQN_FilePath file((Home() / "ColorPicker.dat").string());
    ASSERT_TRUE(SaveCustomColors(file));
    const std::string text = ReadFile(file.GetPathUtf8());
    // Magenta is stored as "mg" because "m" names the model. Numbers have six significant digits:
    // 128 / 255 becomes 0.501961, hence the tolerance when it is read back.
    EXPECT_NE(text.find("<custom><c m=\"rgb\" r=\"1\" g=\"0.501961\" b=\"0\"/><c m=\"cmyk\" c=\"0.1\" mg=\"0.7\" y=\"0.3\" k=\"0.2\"/>"),
              std::string::npos)
        << text;
    // White slots are written too, down to the last one, because a colour's place in the file is
    // its slot number.
    EXPECT_NE(text.find("<c m=\"rgb\" r=\"1\" g=\"1\" b=\"1\"/></custom>"), std::string::npos);
    // The slots are set to black first, so the values checked below can only come from the file.
    for (CQN_Color& entry : CustomColors())
        entry = CQN_Color();
    ASSERT_TRUE(LoadCustomColors(file));
    EXPECT_NEAR(CustomColors()[0].green, 0.501961, 1e-6);
    EXPECT_DOUBLE_EQ(CustomColors()[1].magenta, 0.7) << "magenta survives a restart";
    EXPECT_DOUBLE_EQ(CustomColors()[2].red, 1.0);

    // The slot is counted by element, recognised or not. Slot 0 meets <x/> and slot 2 meets "RGB",
    // so both keep the red of 1.0 from the load before, and only slot 1 turns black.
    std::ofstream(Home() / "odd.dat") << "<xml><custom><x/><c m=\"rgb\" r=\"0\" g=\"0\" b=\"0\"/><c m=\"RGB\" r=\"0\" g=\"0\" b=\"0\"/></custom></xml>";
    ASSERT_TRUE(LoadCustomColors(CQN_FilePath((Home() / "odd.dat").string())));
    EXPECT_DOUBLE_EQ(CustomColors()[0].red, 1.0) << "another element uses up slot 1";
    EXPECT_DOUBLE_EQ(CustomColors()[1].red, 0.0);
    EXPECT_DOUBLE_EQ(CustomColors()[2].red, 1.0) << "the model name is compared exactly";
    EXPECT_FALSE(LoadCustomColors(CQN_FilePath((Home() / "missing.dat").string())));
    // Saving does not create missing folders; it answers false instead.
    EXPECT_FALSE(SaveCustomColors(CQN_FilePath((Home() / "no" / "such" / "folder.dat").string())));
}

TEST_F(ColorPickerTest, PalettesAreSortedByNameWithoutCase)
{
    const fs::path folder = Home() / "Palettes";
    fs::create_directories(folder);
    // Writes a file with one palette. The stream is closed at the end of the statement, so the
    // files are complete before LoadFolder reads them.
    auto write = [&](const char* file, const char* name, const char* colours) {
        std::ofstream(folder / file) << "<palettes><palette name=\"" << name << "\">" << colours << "</palette></palettes>";
    };
    write("a.pal", "Standard", "<c m=\"rgb\" r=\"255\" g=\"0\" b=\"0\" n=\"Red\"/>");
    // Palette files count CMYK in percent and gray from 0 to 255, unlike the custom colours file,
    // which uses 0 to 1: here 50 becomes 0.5 and 128 becomes 128 / 255.
    write("b.PAL", "autumn", "<c m=\"cmyk\" c=\"0\" mg=\"50\" y=\"100\" k=\"0\" n=\"Orange\"/><c m=\"gray\" g=\"128\"/>");
    write("c.pal", "Basic", "<c m=\"other\"/>");
    write("d.pal.bak", "Zzz", "");
    std::ofstream(folder / "e.pal") << "not xml";
    CQN_ColorPaletteManager manager;
    ASSERT_TRUE(manager.LoadFolder(CQN_FilePath(folder.string())));
    // Three of the five files count. "b.PAL" is taken whatever its case, "d.pal.bak" has another
    // extension, and "e.pal" is no XML; the bad file is passed over and the load still succeeds.
    ASSERT_EQ(manager.Palettes().size(), 3u);
    // Compared by character codes, the lower-case "autumn" would come last, after "Standard".
    EXPECT_EQ(manager.Palettes()[0]->name.ToUtf8(), "autumn");
    EXPECT_EQ(manager.Palettes()[1]->name.ToUtf8(), "Basic");
    EXPECT_EQ(manager.Palettes()[2]->name.ToUtf8(), "Standard");
    const CQN_ColorPalette& autumn = *manager.Palettes()[0];
    ASSERT_EQ(autumn.colors.size(), 2u);
    EXPECT_DOUBLE_EQ(autumn.colors[0].color.magenta, 0.5);
    EXPECT_EQ(autumn.colors[0].color.mode, ColorMode::Cmyk);
    EXPECT_NEAR(autumn.colors[1].color.green, 128 / 255.0, 1e-12);
    EXPECT_EQ(manager.Palettes()[1]->colors[0].color.red, 0.0) << "an unknown model stays black";
}

TEST_F(ColorPickerTest, TheSwatchButtonAsksThePicker)
{
    // A dialog with just the swatch button, which counts the commands that reach it from that
    // button.
    class Owner : public CQN_Dialog
    {
    public:
        bool OnInitDialog() override { return Bind(button, 10); }
        bool OnCommand(int id, const CQN_CommandInfo& info) override
        {
            if (id == 10)
                ++clicks;
            (void)info;
            return false;
        }
        CQN_ControlColorButton button;
        int clicks = 0;
    };
    Owner owner;
    GetDialogTemplates().Register(990932, [] { return Window("Swatch", Column({ColorButton(10).Name("Fill"), CloseButton()})); });
    RunModal(owner, GetDialogTemplates().Find(990932)(), [&](CQN_DialogDriver& driver) {
        owner.button.SetColor(CQN_Color::FromRgb(0, 0, 1), true);
        // The picker opens; it is cancelled.
        PostToInterfaceThread([] {
            // The picker is found by its window title. The reject call is queued, so it runs after
            // this walk over the windows and not in the middle of it.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QStringLiteral("Color Picker"))
                    QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        // The click runs the picker modally and comes back when it has closed, so the closing call
        // had to be posted before it.
        driver.Click(10);
        EXPECT_EQ(owner.button.GetColor().blue, 1.0) << "Cancel keeps the colour";
        // The click is reported to the dialog through the event queue, so pending events are
        // handled before the count is read.
        ProcessPendingEvents();
        EXPECT_EQ(owner.clicks, 1) << "the dialog hears of the click after the picker closed";
        owner.button.pickerDisabled = true;
        driver.Click(10);
        ProcessPendingEvents();
        // With the picker disabled a click opens nothing and is not reported either, so the count
        // stays at 1.
        EXPECT_EQ(owner.clicks, 1);
        driver.Click(kIdCancel);
    });
}

TEST_F(ColorPickerTest, ReturnAfterClickingASwatchPressesOk)
{
    CQN_ColorPickerDialog picker;
    const auto [swatch, rgb] = CQN_ColorPickerModelsPane::BasicColors()[3];
    const int result = Run(picker, [&](CQN_DialogDriver& driver) {
        // The swatches live on the pane, which needs a driver of its own; the picker's driver is
        // kept for closing the dialog.
        CQN_DialogDriver pane(*picker.ModelsPane());
        EXPECT_TRUE(pane.Click(swatch));
        EXPECT_TRUE(pane.PressKey(swatch, kKeyReturn));
        // If the key did not close the picker, this ends the modal run with the other result, so
        // the test fails and does not hang.
        if (picker.IsRunningModally())
            driver.Click(kIdCancel); // Return was lost
    });
    EXPECT_EQ(result, kIdOk);
    // The table holds 0xRRGGBB, a colour reference 0x00BBGGRR.
    EXPECT_EQ(picker.ownColor.color.ToColorRef(), ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | (rgb >> 16));
}

TEST_F(ColorPickerTest, EscapeAfterClickingASwatchCancels)
{
    CQN_ColorPickerDialog picker;
    const int swatch = CQN_ColorPickerModelsPane::BasicColors()[3].first;
    const int result = Run(picker, [&](CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(*picker.ModelsPane());
        EXPECT_TRUE(pane.Click(swatch));
        EXPECT_TRUE(pane.PressKey(swatch, kKeyEscape));
        // As in the test above, the fallback ends the run with the result that is not expected.
        if (picker.IsRunningModally())
            driver.Click(kIdOk); // Escape was lost
    });
    EXPECT_EQ(result, kIdCancel);
}

// The picker's custom colours are those of the options record: what the
// picker adds reaches the settings as 0x00BBGGRR, and at start-up
// "ColorPicker.dat", read after the settings, brings back the user's colours.
TEST_F(ColorPickerTest, CustomColoursAreTheOptionsRecordsAndTheFileWinsAtStartUp)
{
    CQN_ColorPickerColor record;
    record.color = CQN_Color::FromRgb(0, 1, 0);
    CQN_ColorPickerDialog picker;
    picker.editedColor = &record;
    Run(picker, [&](CQN_DialogDriver& driver) {
        // The first colour added goes to slot 0, and the Cancel that follows does not undo it.
        driver.Click(D::AddToCustom);
        driver.Click(kIdCancel);
    });
    CQN_VeskAppOptions& options = GetAppOptions();
    ASSERT_TRUE(options.SaveToRegistry());
    // Opens the settings afresh for each read, so the answer is what was saved and not what is in
    // memory. The starting value 0xFFFFFFFF is no 0x00BBGGRR colour, so a read that did not happen
    // cannot pass for one.
    const auto stored = [](int slot) {
        CQN_PrefsManager prefs;
        std::uint32_t value = 0xFFFFFFFF;
        EXPECT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read));
        EXPECT_TRUE(prefs.ReadDword(CQN_WideString("custcol_" + std::to_string(slot)), value));
        (void)prefs.Close();
        return value;
    };
    EXPECT_EQ(stored(0), 0x0000FF00u) << "green, as the picker added it";
    // Slot 1 was not touched by the picker and still has the white from SetUp.
    EXPECT_EQ(stored(1), 0x00FFFFFFu);

    // A start-up: the settings first, then the file, whose blue in slot 2
    // replaces the red of the settings.
    {
        // The block closes the settings again before LoadFromRegistry opens them.
        CQN_PrefsManager prefs;
        ASSERT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
        // In this byte order 0x000000FF is red, which the two checks after the load confirm.
        ASSERT_TRUE(prefs.WriteDword(CQN_WideString("custcol_2"), std::uint32_t{0x000000FF}));
        ASSERT_TRUE(prefs.Close());
    }
    // This load fills the same custom colours that the file load below writes to, so whichever
    // runs last wins. In the other order the red of the settings would replace the file's blue.
    ASSERT_TRUE(options.LoadFromRegistry());
    EXPECT_DOUBLE_EQ(CustomColors()[2].red, 1.0);
    EXPECT_DOUBLE_EQ(CustomColors()[2].blue, 0.0);
    std::ofstream(Home() / "ColorPicker.dat")
        << "<xml><custom><c m=\"rgb\" r=\"1\" g=\"1\" b=\"1\"/><c m=\"rgb\" r=\"1\" g=\"1\" b=\"1\"/>"
           "<c m=\"rgb\" r=\"0\" g=\"0\" b=\"1\"/></custom></xml>";
    ASSERT_TRUE(LoadCustomColors(CQN_FilePath((Home() / "ColorPicker.dat").string())));
    // Saving after both loads carries the file's colours into the settings, so the two agree from
    // then on: blue in slot 2, and white in slot 0 where the green was.
    ASSERT_TRUE(options.SaveToRegistry());
    EXPECT_EQ(stored(2), 0x00FF0000u) << "blue from the file";
    EXPECT_EQ(stored(0), 0x00FFFFFFu) << "the file's white";
}
