// The settings controls of a raster filter in a host dialog: a typed number
// is kept to the filter's range and the box shows what was kept, the slider
// and the box follow each other, and each change reaches the filter through
// its setter.
#include "ui/controls/FilterSettingControls.h"
#include "UiTest.h"
#include "imaging/filters/ImageFilter.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// The host's template and its Bind calls share these ids, and the driver looks items up by them,
// so one id names the same control in all three places.
enum Item : int { kCaption = 30, kBox = 31, kSlider = 32 };

/// Binds the controls as a filter's dialog would and passes the slider's
/// scrolls on; the test sends the box's command itself.
class FilterHost : public CQN_Dialog
{
public:
    // Only a reference is kept, so the controls must outlive the host. Run declares them before
    // the host, which therefore is destroyed first.
    explicit FilterHost(CQN_ImageFilterSettingControls& controls) : controls(controls) {}
    static Layout Template()
    {
        return Window("Filter", Column({Label(kCaption, "Setting:"), Edit(kBox).Chars(5).Name("Value"),
                                        Slider(kSlider).Name("Setting"), CloseButton()}));
    }
    // Load comes after the three Bind calls because it fills the bound items: the caption reads
    // "Setting:" in the template but "Threshold:" once a Closest Color filter is loaded.
    bool OnInitDialog() override
    {
        Bind(controls.Caption(), kCaption);
        Bind(controls.Box(), kBox);
        Bind(controls.Slider(), kSlider);
        controls.Load();
        return true;
    }
    // Every scroll is reported as ThumbPosition whatever caused it, so an arrow key's step counts
    // as a finished move. The position argument is ignored, since the controls read the slider
    // itself. OnSliderScroll returns false even when it takes the value, so the host's own result
    // depends on the item id alone.
    bool OnHScroll(int itemId, int /*position*/) override
    {
        EXPECT_FALSE(
            controls.OnSliderScroll(static_cast<int>(ScrollCode::ThumbPosition), &controls.Slider()));
        return itemId == kSlider;
    }

    CQN_ImageFilterSettingControls& controls;
};

class FilterSettingControls : public UiTest
{
protected:
    /// Runs the host over the filter's controls; the script ends with the dialog closed.
    void Run(CQN_ImageFilter& filter,
             const std::function<void(CQN_ImageFilterSettingControls&, CQN_DialogDriver&)>& script)
    {
        std::unique_ptr<CQN_ImageFilterSettingControls> controls =
            CQN_ImageFilterSettingControls::For(filter);
        // For gives null for a filter without a shown number. The assertion leaves only Run, so
        // the calling test goes on after a failure here.
        ASSERT_NE(controls, nullptr);
        FilterHost host(*controls);
        // RunModal does not return until the dialog is closed. A fatal assertion inside the script
        // returns from the script alone, so CloseBox is still reached and the modal loop ends.
        RunModal(host, FilterHost::Template(), [&](CQN_DialogDriver& driver) {
            script(*controls, driver);
            driver.CloseBox();
        });
    }
};

// One row of the typed-number table. The filter's name serves only the failure messages; make and
// setting must belong to the same filter class, because setting casts without a check. The stored
// number and the shown text are separate since they can differ: an empty box stores 0 and stays
// empty.
struct TypedCase
{
    const char* filter;
    std::function<std::unique_ptr<CQN_ImageFilter>()> make;
    std::function<double(const CQN_ImageFilter&)> setting;
    const char* typed;
    double stored;
    const char* shown;
};

template <class F> std::unique_ptr<CQN_ImageFilter> Make()
{
    return std::make_unique<F>();
}
// The cast is unchecked, so this reader may be given only filters that Make built as
// CQN_ImageFilterClosestColor. The other three readers carry the same condition for their own
// classes.
double ClosestThreshold(const CQN_ImageFilter& f)
{
    return static_cast<const CQN_ImageFilterClosestColor&>(f).threshold;
}
double HalftoneThreshold(const CQN_ImageFilter& f)
{
    return static_cast<const CQN_ImageFilterHalftone&>(f).threshold;
}
double BlurRadius(const CQN_ImageFilter& f)
{
    return static_cast<const CQN_ImageFilterGaussianBlur&>(f).blurRadius;
}
double MedianRadius(const CQN_ImageFilter& f)
{
    return static_cast<const CQN_ImageFilterMedian2&>(f).medianRadius;
}

} // namespace

TEST_F(FilterSettingControls, TypedNumbersAreKeptToTheRangeAndShownAsKept)
{
    const auto closest = Make<CQN_ImageFilterClosestColor>;
    const auto halftone = Make<CQN_ImageFilterHalftone>;
    // The rows hold values beyond the ends of the range and within it. For a threshold "300"
    // becomes 255 and "-5" becomes 0, while "37" stays; the blur radius ends at 10 and the median
    // radius at 100. The shown text is the kept number, not the typed one, except for the empty
    // box.
    for (const TypedCase& c : std::initializer_list<TypedCase>{
             {"Closest Color", closest, ClosestThreshold, "300", 255, "255"},
             {"Closest Color", closest, ClosestThreshold, "-5", 0, "0"},
             {"Closest Color", closest, ClosestThreshold, "37", 37, "37"},
             {"Closest Color", closest, ClosestThreshold, "", 0, ""},
             {"Halftone", halftone, HalftoneThreshold, "300", 255, "255"},
             {"Halftone", halftone, HalftoneThreshold, "-5", 0, "0"},
             {"Gaussian Blur", Make<CQN_ImageFilterGaussianBlur>, BlurRadius, "12", 10, "10"},
             {"Median", Make<CQN_ImageFilterMedian2>, MedianRadius, "150", 100, "100"},
         }) {
        const std::unique_ptr<CQN_ImageFilter> filter = c.make();
        int announced = 0;
        // The counter is connected before the controls load, so the count of exactly 1 further
        // down also covers loading, which must announce nothing. Each typed number has to differ
        // from the filter's starting value, or there would be no change to count.
        filter->OnSettingsChanged([&](CQN_ImageFilter*) { ++announced; });
        Run(*filter, [&](CQN_ImageFilterSettingControls& controls, CQN_DialogDriver& driver) {
            // Retyping alone does not reach the filter here; the command sent next makes the
            // controls read the box, limit the number, store it and write it back.
            driver.Retype(kBox, c.typed);
            EXPECT_TRUE(controls.OnCommand(CQN_ImageFilterSettingControls::BoxChanged));
            EXPECT_EQ(c.setting(*filter), c.stored) << c.filter << " " << c.typed;
            EXPECT_EQ(driver.Text(kBox).ToUtf8(), std::string(c.shown)) << c.filter << " " << c.typed;
            // The slider holds whole positions, hence the cast; the stored values in the table are
            // all whole numbers, so nothing is lost in the comparison.
            EXPECT_EQ(controls.Slider().GetPos(), static_cast<int>(c.stored)) << c.filter << " " << c.typed;
            EXPECT_EQ(announced, 1) << c.filter << " " << c.typed;
            // The same number again changes nothing and announces nothing.
            EXPECT_TRUE(controls.OnCommand(CQN_ImageFilterSettingControls::BoxChanged));
            EXPECT_EQ(announced, 1) << c.filter << " " << c.typed;
        });
    }
}

TEST_F(FilterSettingControls, TheSliderSetsTheValueExceptWhileItsThumbIsDragged)
{
    CQN_ImageFilterClosestColor filter; // threshold 100
    int announced = 0;
    filter.OnSettingsChanged([&](CQN_ImageFilter*) { ++announced; });
    Run(filter, [&](CQN_ImageFilterSettingControls& controls, CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(kCaption).ToUtf8(), std::string("Threshold:"));
        EXPECT_EQ(driver.Text(kBox).ToUtf8(), std::string("100"));
        EXPECT_EQ(controls.Slider().GetPos(), 100);

        // A step of the slider, as the user makes it.
        driver.PressKey(kSlider, kKeyRight);
        // The key press travels through the host's OnHScroll to the controls, which store the new
        // position and rewrite the box: 100 becomes 101.
        EXPECT_EQ(filter.threshold, 101);
        EXPECT_EQ(driver.Text(kBox).ToUtf8(), std::string("101"));

        (void)controls.Slider().SetPos(40);
        // This slider is bound to nothing. It stands for another slider of the same dialog, so the
        // controls must compare the sender's address and not just the scroll code.
        CQN_ControlSlider other;
        EXPECT_FALSE(controls.OnSliderScroll(static_cast<int>(ScrollCode::ThumbTrack), &controls.Slider()));
        EXPECT_FALSE(controls.OnSliderScroll(static_cast<int>(ScrollCode::ThumbPosition), &other));
        // SetPos(40) has already moved the slider, so 101 here shows that neither the move itself,
        // nor the tracking code, nor the foreign slider stored anything.
        EXPECT_EQ(filter.threshold, 101) << "a dragged thumb or another slider leaves the value";
        // Only the low word is the scroll code.
        EXPECT_FALSE(controls.OnSliderScroll(0x00280000 | static_cast<int>(ScrollCode::ThumbPosition),
                                             &controls.Slider()));
        EXPECT_EQ(filter.threshold, 40);
        EXPECT_EQ(driver.Text(kBox).ToUtf8(), std::string("40"));

        (void)controls.Slider().SetPos(7);
        // The command path reads the same slider but returns true for a handled command, unlike
        // OnSliderScroll.
        EXPECT_TRUE(controls.OnCommand(CQN_ImageFilterSettingControls::SliderChanged));
        EXPECT_EQ(filter.threshold, 7);
        EXPECT_EQ(driver.Text(kBox).ToUtf8(), std::string("7"));
        // The three announcements are 100 to 101, 101 to 40 and 40 to 7. The refused scrolls add
        // none.
        EXPECT_EQ(announced, 3);
        // A command that is neither BoxChanged nor SliderChanged is left to the caller, which the
        // false result tells it.
        EXPECT_FALSE(controls.OnCommand(1003));

        // Detaching comes last because everything above needs bound controls. The dialog is still
        // open at this point, so the bindings end before the window does.
        EXPECT_TRUE(controls.DetachControls());
        EXPECT_FALSE(controls.Box().IsBound());
        EXPECT_FALSE(controls.Slider().IsBound());
        EXPECT_FALSE(controls.Caption().IsBound());
    });
}

// Null is the agreed answer for these filters, so a caller has to check the result of For before
// it binds anything.
TEST(FilterSettingControlsFor, FiltersWithoutAShownNumberHaveNone)
{
    CQN_ImageFilterBlackWhite blackWhite;
    CQN_ImageFilterGrayscale grayscale;
    CQN_ImageFilterSharpen sharpen;
    CQN_ImageFilterHighPass highPass;
    for (CQN_ImageFilter* filter :
         std::initializer_list<CQN_ImageFilter*>{&blackWhite, &grayscale, &sharpen, &highPass})
        EXPECT_EQ(CQN_ImageFilterSettingControls::For(*filter), nullptr)
            << std::string(filter->Name().begin(), filter->Name().end());
}
