// The speed and force texts each brand shows for a step, against the units
// and scales of its machines.
#include "TestSupport.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

// Every row gets a new brand put on the row's model before formatting, because one brand can write
// its steps differently per model: the same brand shows step 11 as "15mm/s" on model 2 and step 12
// as a bare "12" on model 4.
TEST(BrandTexts, SpeedAndForceTexts)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        int speedStep;
        // The whole string is compared, so the blank in "39 cm/s" and its absence in "950mm/s"
        // both count.
        const char* speed;
        int forceStep;
        // The force may be scaled too: step 55 reads "5.5" for one brand, and step 3 reads "30"
        // for another.
        const char* force;
    };
    // Scales to trace: 50 mm/s a step gives 19 * 50 = 950, 3 cm/s a step gives 13 * 3 = 39, and 5
    // g a step gives 50 * 5 = 250. Some scales bend and then go on in fives: with 15 at step 10,
    // step 127 is 15 + 117 * 5 = 600; with 15 at step 11, step 168 is 15 + 157 * 5 = 800.
    const Case cases[] = {
        {&rows::CQN_VeskCutter_Arthur, 0, 19, "19mm/s", 7, "7"},
        {&rows::CQN_VeskCutter_CrocCut, 0, 1, "1mm/s", 255, "255"},
        {&rows::CQN_VeskCutter_Galaxy, 1, 19, "19mm/s", 3, "3"},
        {&rows::CQN_VeskCutter_Saga, 1, 19, "19mm/s", 3, "3"},
        {&rows::CQN_VeskCutter_Workhorse, 0, 5, "5mm/s", 3, "3"},
        {&rows::CQN_VeskCutter_AmCoZa, 0, 200, "200", 9, "9"},
        {&rows::CQN_VeskCutter_MyCut, 0, 0, "0", 9, "9"},
        {&rows::CQN_VeskCutter_BlackCat, 0, 9, "10mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_BlackCat, 0, 10, "15mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_BlackCat, 0, 127, "600mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_BlackCat, 1, 4, "200mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_BlackCat, 3, 167, "800mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Ystrom, 0, 19, "950mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_YstromPemmick, 1, 1, "50mm/s", 160, "160"},
        {&rows::CQN_VeskCutter_MyDigiDi, 0, 6, "300mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_OmniSignPlus, 0, 2, "100mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Dorsk, 2, 13, "39 cm/s", 50, "250 g"},
        {&rows::CQN_VeskCutter_DorskOrbel, 0, 10, "30 cm/s", 70, "350 g"},
        {&rows::CQN_VeskCutter_DorskDovrinII, 0, 51, "153 cm/s", 120, "600 g"},
        {&rows::CQN_VeskCutter_VinylExpressPanther, 0, 51, "153 cm/s", 1, "5 g"},
        {&rows::CQN_VeskCutter_Bren, 0, 10, "30 cm/s", 10, "50 g"},
        {&rows::CQN_VeskCutter_HoustonInstrument, 0, 1, "50mm/s", 80, "400g"},
        {&rows::CQN_VeskCutter_HoustonInstrument, 0, 2, "100mm/s", 1, "5g"},
        {&rows::CQN_VeskCutter_Summa, 3, 11, "1000mm/s", 120, "600g"},
        {&rows::CQN_VeskCutter_Summa, 0, 9, "800mm/s", 1, "5g"},
        {&rows::CQN_VeskCutter_SilverBullet, 0, 9, "10mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_SilverBullet, 0, 10, "15mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_SilverBullet, 0, 167, "800mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 1, 4, "200mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 2, 9, "9mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 2, 10, "10mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 2, 11, "15mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 2, 168, "800mm/s", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 4, 12, "12", 9, "9"},
        {&rows::CQN_VeskCutter_Knk, 5, 38, "38", 9, "9"},
        {&rows::CQN_VeskCutter_Vimmer, 0, 9, "9", 55, "5.5"},
        {&rows::CQN_VeskCutter_VevorSmart, 0, 3, "30", 3, "30"},
        {&rows::CQN_VeskCutter_Graphtec, 5, 50, "50", 33, "33"},
    };
    for (const Case& c : cases) {
        auto brand = MakeBrand(*c.row);
        brand->SetModelIndex(c.index);
        // The expectations below name no brand, so the trace adds the class and model to a
        // failure.
        SCOPED_TRACE(std::string(c.row->className) + " " + std::to_string(c.index));
        EXPECT_EQ(brand->FormatSpeed(c.speedStep).ToUtf8(), c.speed);
        EXPECT_EQ(brand->FormatForce(c.forceStep).ToUtf8(), c.force);
    }
}

// The reverse of the speed texts: a speed goes in and the step that stands for it comes out, again
// depending on the selected model.
TEST(BrandTexts, ValuesBackToSteps)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        int value;
        int step;
    };
    // On the bent scale 600 goes back to 10 + (600 - 15) / 5 = 127. The 12 lies between 10 (step
    // 9) and 15 (step 10) and takes the lower step. On a plain scale of fifties, 600 / 50 = 12.
    for (const Case& c : std::initializer_list<Case>{{&rows::CQN_VeskCutter_BlackCat, 0, 600, 127},
                                                     {&rows::CQN_VeskCutter_BlackCat, 0, 12, 9},
                                                     {&rows::CQN_VeskCutter_BlackCat, 1, 600, 12},
                                                     {&rows::CQN_VeskCutter_Ystrom, 0, 300, 6},
                                                     {&rows::CQN_VeskCutter_SilverBullet, 0, 300, 67},
                                                     {&rows::CQN_VeskCutter_SilverBullet, 0, 100, 27},
                                                     {&rows::CQN_VeskCutter_Knk, 2, 800, 168},
                                                     {&rows::CQN_VeskCutter_Knk, 0, 950, 19},
                                                     {&rows::CQN_VeskCutter_HoustonInstrument, 0, 50, 1},
                                                     {&rows::CQN_VeskCutter_Summa, 0, 800, 9}}) {
        auto brand = MakeBrand(*c.row);
        brand->SetModelIndex(c.index);
        EXPECT_EQ(brand->SpeedValueToStep(c.value), c.step) << c.row->className << " " << c.value;
    }
}
