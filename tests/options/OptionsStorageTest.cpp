/*
 * Saves options records to the user's settings file and loads them back, checking the stored form
 * as well as the round trip. The fixture gives each test an empty store and plays a new process by
 * dropping the store's memory and loading a fresh record. Tests look at raw stored values beside
 * the record, and change the file behind its back to try old, foreign or damaged values. Passwords
 * are covered too: which key seals them, and what a save does with one that could not be opened.
 * The store is shared by the process, so a test that skipped the fixture would see another test's
 * values.
 */
#include "options/AppOptions.h"

#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"
#include "support/foundation/SourceTree.h"
#include "support/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vd::platform::SettingsAccess;
using vd::platform::SettingsRoot;
using vd::platform::SettingsStatus;
using vd::platform::SettingsStore;
using vd::platform::SettingsValue;
using vd::platform::SettingsValueType;

namespace {

// Must name the same key as CQN_VeskAppOptions::kKey, through which Edit writes, or StoredValues
// would look in another place.
const std::string kKey = "SOFTWARE\\Holmvik\\Vardeno";

SettingsStore& Store()
{
    return SettingsStore::ForRoot(SettingsRoot::User);
}

/// Each test starts with no settings file, as on a new machine.
class OptionsStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both steps are needed: values kept in memory would outlive the file, and the file would
        // bring back values dropped from memory.
        Store().DiscardMemory();
        std::filesystem::remove(Store().File());
    }
    void TearDown() override { Store().DiscardMemory(); }

    /// A new process: the store forgets its memory and a new record loads.
    static CQN_VeskAppOptions Restart()
    {
        // Without this the new record would be filled from memory and could hide a value that did
        // not reach the file.
        Store().DiscardMemory();
        CQN_VeskAppOptions options;
        EXPECT_TRUE(options.LoadFromRegistry());
        return options;
    }

    // Reads past the options record, as raw types and bytes, so tests can check how a value is
    // stored and whether it exists at all.
    static std::map<std::string, SettingsValue> StoredValues()
    {
        std::map<std::string, SettingsValue> values;
        EXPECT_EQ(Store().OpenKey(kKey, SettingsAccess::Read), SettingsStatus::Ok);
        for (const auto& name : Store().ValueNames(kKey)) {
            SettingsValue value;
            EXPECT_EQ(Store().Query(kKey, name, value), SettingsStatus::Ok);
            values[name] = value;
        }
        return values;
    }

    /// Writes values straight into the settings file, as another program or
    /// a hand edit would.
    static void Edit(const std::function<void(CQN_PrefsManager&)>& edit)
    {
        CQN_PrefsManager prefs;
        ASSERT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
        edit(prefs);
        // The values have to be in the file once Close returns, because callers go on to drop the
        // store's memory.
        ASSERT_TRUE(prefs.Close());
    }

    static std::vector<std::u16string> LayoutNames(const CQN_VeskAppOptions& options)
    {
        std::vector<std::u16string> names;
        for (const auto& layout : options.workspaces)
            names.push_back(layout.name.Str());
        return names;
    }
};

// Strings are stored as UTF-16 with the low byte first: 61 00 62 00 00 00 gives "ab". The text
// ends at the first zero, or at the end of the bytes if there is none, and an odd last byte is
// ignored.
std::u16string TextOf(const SettingsValue& value)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value.bytes.size(); i += 2)
        text.push_back(char16_t(value.bytes[i] | (value.bytes[i + 1] << 8)));
    return text.substr(0, text.find(u'\0'));
}

CQN_VeskWorkspaceLayout Layout(const char* name, std::int32_t width)
{
    CQN_VeskWorkspaceLayout layout;
    layout.name = name;
    layout.matWidthHundredths = width;
    layout.propSplitSections = {1, 2};
    layout.propSplitHeights = {300, 120};
    // Only entry 3 is popped out; the other entries keep their defaults, so a layout that comes
    // back under the wrong index would not compare equal.
    layout.poppedOut[3] = true;
    layout.poppedOutWindow[3] = {5, 6, 70, 80};
    return layout;
}

} // namespace

TEST_F(OptionsStorage, EmptyKeyKeepsTheDefaultsAndTheFirstSaveCreatesEveryValue)
{
    CQN_VeskAppOptions options;
    ASSERT_TRUE(options.LoadFromRegistry());
    EXPECT_TRUE(options.first_run);
    EXPECT_EQ(options.current_workspace, 1);
    EXPECT_EQ(options.last_mat_xu, 1200);
    EXPECT_EQ(options.last_mat_yu, 1200);
    EXPECT_EQ(options.angle_constrain, 15.0);
    EXPECT_EQ(options.arrow_key_increment, 0.1);
    EXPECT_EQ(options.snapto, SnapLength::None);

    ASSERT_TRUE(options.SaveToRegistry());
    const auto values = StoredValues();
    // A lower bound rather than an exact number, so a new option does not break the test.
    EXPECT_GT(values.size(), 220u);
    EXPECT_EQ(TextOf(values.at("snapto")), u"inch_none");
    EXPECT_EQ(TextOf(values.at("import_dxf_scale")), u"1_1");
    // Real numbers are stored as the eight bytes of a double, not as text.
    EXPECT_EQ(values.at("angle_constrain").bytes.size(), 8u);
    EXPECT_EQ(values.at("first_run").type, SettingsValueType::Dword);
    EXPECT_EQ(TextOf(values.at("last_fillcolor")), u"r;0.000000;0.000000;0.000000;1.000000;");
    EXPECT_TRUE(values.contains("fx_auto_update") && values.contains("fx_auto_update_preview"));
    // The older form in whole inches is still read, as a later test shows, but a save does not
    // create it.
    EXPECT_FALSE(values.contains("last_mat_x"));
    EXPECT_FALSE(values.contains("wi_val")); // no password, nothing sealed

    struct stat st
    {
    };
    ASSERT_EQ(::stat(Store().File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the file holds sealed passwords
}

// Every stored value is changed in the file to something other than what the
// record holds; a restart loads it and a save writes it back. Whatever did not
// make the trip through the record shows as a difference.
TEST_F(OptionsStorage, EveryStoredValueSurvivesASaveAndARestart)
{
    {
        CQN_VeskAppOptions options;
        // With two layouts and two fonts the file also holds the numbered values, those of w0_ and
        // w1_ among them, which an empty list would not create.
        options.workspaces = {Layout("A", 1000), Layout("B", 2000)};
        options.favoriteFonts = {"Liberation Sans", "DejaVu Serif"};
        ASSERT_TRUE(options.SaveToRegistry());
    }
    // Words change to another word of their list; colours to another colour.
    const std::map<std::string, std::u16string> otherWords = {
        {"uimode", u"p"},
        {"distribute_obj_to", u"b"},
        {"grip_mode", u"adv"},
        {"dropper_sample", u"s"},
        {"import_dxf_units", u"m"},
        {"import_dxf_scale", u"1_10"},
        {"trace_m", u"cs"},
        {"cutcolor_j", u"m"},
        {"cutcolor_c", u"s"},
        {"cutmpreset_j", u"m"},
        {"cutmpreset_jo", u"n"},
        {"cutsort_sort", u"fb"},
        {"rstone_auto_adj_typ", u"p"},
        {"rstone_auto_adj_typ_F", u"m"},
        {"rstone_auto_adj_typ_S", u"p"},
        {"rstone_scatter_typ_S", u"r"},
        {"rstone_scatter_decay_typ_S", u"c"},
        {"last_mat_units", u"cm"},
        {"snapto", u"mm_5"},
        {"w0_matUnits", u"mm"},
        {"w1_matUnits", u"cm"},
        {"w0_matOrientation", u"h"},
        {"w1_matOrientation", u"h"},
        {"last_fillcolor", u"c;0.100000;0.200000;0.300000;0.400000;0.500000;"},
        {"last_strokecolor", u"g;0.250000;0.750000;"}};
    // Counts and indices describe the lists; the program folder is always
    // the running program's; the language has its own step at start-up.
    const std::vector<std::string> fixed = {"total_workspaces", "favorite_fonts", "w0_id",    "w1_id",
                                            "w0_propsplits",    "w1_propsplits",  "app_path", "import_path",
                                            "lang_code"};
    // The copy is changed in place along with the store, so after the loop it holds what the file
    // must contain at the end.
    auto before = StoredValues();
    std::size_t changed = 0;
    for (auto& [name, value] : before) {
        if (std::find(fixed.begin(), fixed.end(), name) != fixed.end())
            continue;
        // Words come before the test by type: they are strings as well, and a string with an
        // ending added would be an unknown word that the load does not take over.
        if (const auto word = otherWords.find(name); word != otherWords.end()) {
            value.bytes = SettingsStore::StringBytes(word->second);
        } else if (value.type == SettingsValueType::Dword) {
            std::uint32_t v = 0;
            std::memcpy(&v, value.bytes.data(), 4);
            // For example 1200 becomes 1203, and white, 0xFFFFFF, wraps to 0x000002 because the
            // mask keeps the top byte clear.
            v = v <= 1 ? 1 - v : (v + 3) & 0x00FFFFFF; // flags flip; numbers (and 0x00BBGGRR colours) move
            std::memcpy(value.bytes.data(), &v, 4);
        } else if (value.type == SettingsValueType::Binary && value.bytes.size() == 8) {
            double d = 0;
            std::memcpy(&d, value.bytes.data(), 8);
            d += 0.5;
            std::memcpy(value.bytes.data(), &d, 8);
        } else if (value.type == SettingsValueType::String) {
            // The accented letter takes the text outside ASCII, so a step through a narrower
            // encoding would show as a difference.
            value.bytes = SettingsStore::StringBytes(TextOf(value) + u"\u00e9!");
        } else {
            // A value of a type or size without a rule above fails the test, so a new kind of
            // option cannot pass unchecked.
            ADD_FAILURE() << "unexpected value " << name;
            continue;
        }
        ASSERT_EQ(Store().Set(kKey, name, value), SettingsStatus::Ok);
        ++changed;
    }
    // Restart drops the memory, so changes not yet written to the file would be lost here.
    ASSERT_EQ(Store().Flush(), SettingsStatus::Ok);
    // Guards the comparison below, which would prove little if most values had been skipped.
    EXPECT_GT(changed, 330u);

    CQN_VeskAppOptions loaded = Restart();
    EXPECT_EQ(loaded.workspaces.size(), 2u);
    EXPECT_EQ(loaded.snapto, SnapLength::Mm5);
    // The default is true, so the flip above has turned the flag off.
    EXPECT_FALSE(loaded.first_run);
    ASSERT_TRUE(loaded.SaveToRegistry());
    const auto after = StoredValues();
    for (const auto& [name, value] : before) {
        if (std::find(fixed.begin(), fixed.end(), name) != fixed.end())
            continue;
        // Checked first because at() throws on a missing name and would end the test without
        // naming the value.
        ASSERT_TRUE(after.contains(name)) << name;
        EXPECT_EQ(after.at(name).bytes, value.bytes) << name;
    }
}

// The position boxes' reference cell lives for one run only: a settings
// reset keeps it, but it is never written, so the next start shows top-left.
TEST_F(OptionsStorage, TheReferenceCellSurvivesAResetButNotARestart)
{
    {
        CQN_VeskAppOptions options;
        options.ReferencePoint = 4;
        // The reset comes between setting and saving, so one record shows both halves: the cell
        // outlasts SetDefaults, yet the restart below starts at 0.
        options.SetDefaults();
        EXPECT_EQ(options.ReferencePoint, 4);
        ASSERT_TRUE(options.SaveToRegistry());
    }
    EXPECT_EQ(Restart().ReferencePoint, 0);
}

TEST_F(OptionsStorage, WordsCompareExactly)
{
    struct Case
    {
        const char16_t* snapto;
        SnapLength code;
        double step;
    };
    // Capitals or a trailing space make a word unknown, and snapto then falls to None with a step
    // of 0. Known metric words give their step in inches, so mm_10 is 10 / 25.4.
    for (const auto& [word, code, step] :
         std::initializer_list<Case>{{u"inch_1_8", SnapLength::Inch1_8, 0.125},
                                     {u"mm_10", SnapLength::Mm10, 10 / 25.4},
                                     {u"INCH_1", SnapLength::None, 0.0},
                                     {u"inch_1 ", SnapLength::None, 0.0}}) {
        // The word is copied into the lambda under its own name, because capturing a structured
        // binding directly is allowed only from C++20 on.
        Edit([&, word = word](CQN_PrefsManager& p) {
            p.WriteString("snapto", word);
            p.WriteString("trace_m", u"colour");
            p.WriteString("cutsort_sort", u"CO");
            p.WriteString("grip_mode", u"adv");
        });
        CQN_VeskAppOptions options;
        // Both fields start away from their usual values, so the test can tell an unknown word
        // that resets a field from one that leaves it. Restart would not do here, as it loads into
        // a record of its own.
        options.cutsort_sort = CutSortOrder::FrontToBack;
        options.trace_m = TraceMode::Colour;
        Store().DiscardMemory();
        ASSERT_TRUE(options.LoadFromRegistry());
        EXPECT_EQ(options.snapto, code);
        EXPECT_DOUBLE_EQ(options.snap_step, step);
        EXPECT_EQ(options.trace_m, TraceMode::Monochrome);          // an unknown trace word gives code 0
        EXPECT_EQ(options.cutsort_sort, CutSortOrder::FrontToBack); // other unknown words change nothing
        EXPECT_EQ(options.grip_mode, GripMode::Advanced);
    }
}

TEST_F(OptionsStorage, EveryDxfScaleIsSaved)
{
    for (const auto& [scale, word] :
         std::initializer_list<std::pair<DxfScale, const char16_t*>>{{DxfScale::TenToOne, u"10_1"},
                                                                     {DxfScale::OneToTwo, u"1_2"},
                                                                     {DxfScale::OneToFour, u"1_4"},
                                                                     {DxfScale::OneToEight, u"1_8"},
                                                                     {DxfScale::OneToTen, u"1_10"}}) {
        CQN_VeskAppOptions options;
        options.import_dxf_scale = scale;
        // All rounds save over the same file, so each must replace the word left by the one
        // before.
        ASSERT_TRUE(options.SaveToRegistry());
        EXPECT_EQ(TextOf(StoredValues().at("import_dxf_scale")), word);
        EXPECT_EQ(Restart().import_dxf_scale, scale);
    }
}

TEST_F(OptionsStorage, WindowRectanglesAndOlderMatForms)
{
    Edit([](CQN_PrefsManager& p) {
        p.WriteDword("lstwnd_shape_x", 10);
        p.WriteDword("lstwnd_shape_y", 20);
        p.WriteDword("lstwnd_shape_w", 0);
        p.WriteDword("lstwnd_shape_h", 50);
        p.WriteDword("lstwnd_work_x", 30);
        p.WriteDword("lstwnd_work_y", 40);
        p.WriteDword("lstwnd_work_w", 0);
        p.WriteDword("lstwnd_work_h", 60);
        p.WriteDword("last_mat_x", 24);
        p.WriteDword("last_mat_y", 12);
        p.WriteDword("last_mat_yu", 1150);
        p.WriteBinary("last_mat_zoom", "\1\2\3\4", 4); // not 8 bytes: no real
    });
    const CQN_VeskAppOptions options = Restart();
    // Position and size are stored, but the record holds edges. For the shape window a width of 0
    // makes the whole rectangle void, and the default stays.
    EXPECT_EQ(options.lstwnd_shape, CQN_WindowRect{});
    // The work window accepts a width of 0: left and right are both 30, and the bottom is 40 + 60
    // = 100.
    EXPECT_EQ(options.lstwnd_work, (CQN_WindowRect{30, 40, 30, 100}));
    // Only the whole inches were stored for x, so 24 becomes 2400 hundredths.
    EXPECT_EQ(options.last_mat_xu, 2400);
    EXPECT_EQ(options.last_mat_yu, 1150); // the hundredths win over whole inches
    // Four bytes cannot be a double, so the value is passed over and the default remains.
    EXPECT_EQ(options.last_mat_zoom, 1.0);
}

TEST_F(OptionsStorage, LayoutsLoadWhileTheirIndicesArePresent)
{
    // The count says three and index 1 is there, but loading starts at index 0 and ends at the
    // first one missing.
    Edit([](CQN_PrefsManager& p) {
        p.WriteDword("total_workspaces", 3);
        p.WriteDword("w1_id", 1);
    });
    EXPECT_TRUE(Restart().workspaces.empty()); // w0_id is missing

    Edit([](CQN_PrefsManager& p) {
        p.DeleteValue("w1_id");
        p.WriteDword("total_workspaces", 2000000000); // a count is no reason to loop
        p.WriteDword("w0_id", 0);
        p.WriteDword("w0_matWU", 900);
        p.WriteDword("w0_matHU", 700);
        p.WriteDouble("w0_matW", 12.5);
        p.WriteDouble("w0_matH", 8.0);
        p.WriteDword("w0_propsplits", 2);
        p.WriteDword("w0_propi0", 4);
        p.WriteDword("w0_proph1", 90);
    });
    const CQN_VeskAppOptions options = Restart();
    ASSERT_EQ(options.workspaces.size(), 1u);
    const auto& layout = options.workspaces[0];
    // For a layout the real inches win over the hundredths: 12.5 gives 1250 although 900 is stored
    // beside it. This is the reverse of the main mat, where the hundredths win.
    EXPECT_EQ(layout.matWidthHundredths, 1250);
    EXPECT_EQ(layout.matHeightHundredths, 800);
    // Two splits are announced, but only section 0 and height 1 are stored. Each list takes the
    // values it finds, so an entry's place in the list need not be its stored number.
    EXPECT_EQ(layout.propSplitSections, std::vector<std::int32_t>{4});
    EXPECT_EQ(layout.propSplitHeights, std::vector<std::int32_t>{90});
    // No name or window was stored for this layout, so these are the defaults of a new one.
    EXPECT_EQ(layout.name.Str(), u"My Workspace");
    EXPECT_EQ(layout.shapesWindow, (CQN_WindowBox{150, 100, 400, 300}));
    EXPECT_EQ(layout.poppedOutWindow[6], (CQN_WindowBox{0, 0, 100, 100}));
}

TEST_F(OptionsStorage, DeletingALayoutKeepsTheOthers)
{
    {
        CQN_VeskAppOptions options;
        options.workspaces = {Layout("A", 1000), Layout("B", 2000), Layout("C", 3000)};
        ASSERT_TRUE(options.SaveToRegistry());
    }
    CQN_VeskAppOptions options = Restart();
    ASSERT_EQ(LayoutNames(options), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    // The whole layout is compared, split lists and popped-out windows included, not just its
    // name.
    EXPECT_EQ(options.workspaces[2], Layout("C", 3000));
    // Layouts are stored under their position, so B moves from index 1 to 0 and C from 2 to 1;
    // both have to be written again in full.
    options.workspaces.erase(options.workspaces.begin()); // nothing marks B or C modified
    ASSERT_TRUE(options.SaveToRegistry());

    const CQN_VeskAppOptions after = Restart();
    ASSERT_EQ(LayoutNames(after), (std::vector<std::u16string>{u"B", u"C"}));
    EXPECT_EQ(after.workspaces[0].matWidthHundredths, 2000);
    EXPECT_EQ(after.workspaces[1].matWidthHundredths, 3000);
}

TEST_F(OptionsStorage, FewerFavouriteFontsLeaveTheOldOnesUnread)
{
    CQN_VeskAppOptions options;
    options.favoriteFonts = {"a", "b", "c", "d", "e"};
    ASSERT_TRUE(options.SaveToRegistry());
    options.favoriteFonts = {"x", "y", "z"};
    ASSERT_TRUE(options.SaveToRegistry());
    // The shorter list does not clean up after the longer one: the fifth font is still stored, and
    // the saved count of three keeps the load from reaching it.
    EXPECT_TRUE(StoredValues().contains("favfont4"));
    const CQN_VeskAppOptions loaded = Restart();
    EXPECT_EQ(loaded.favoriteFonts, (CQN_WideStringList{"x", "y", "z"}));
}

TEST_F(OptionsStorage, TabletPasswordIsSealedAndAClearedOneIsDeleted)
{
    {
        CQN_VeskAppOptions options;
        options.wi_val = "abcd";
        ASSERT_TRUE(options.SaveToRegistry());
    }
    const SettingsValue sealed = StoredValues().at("wi_val");
    EXPECT_EQ(sealed.type, SettingsValueType::Binary);
    // The 56 bytes are a 16-byte IV, 8 bytes of ciphertext for four UTF-16 characters, and a
    // 32-byte tag.
    EXPECT_EQ(sealed.bytes.size(), 56u);
    const std::vector<std::uint8_t> plain = {'a', 0, 'b', 0, 'c', 0, 'd', 0};
    // The search gives the end when the plain UTF-16 bytes occur nowhere in the sealed value.
    EXPECT_EQ(std::search(sealed.bytes.begin(), sealed.bytes.end(), plain.begin(), plain.end()),
              sealed.bytes.end());
    EXPECT_EQ(Restart().wi_val.Str(), u"abcd");

    // Another key text cannot open it: the password stays stored, unopened.
    {
        Edit([](CQN_PrefsManager& p) { p.WriteString("wi_val_key_salt", u"00000000"); });
        CQN_VeskAppOptions options = Restart();
        // The record looks the same as if there were no password at all, yet saving it must not
        // remove the stored one, which may open again under the right key.
        EXPECT_TRUE(options.wi_val.IsEmpty());
        ASSERT_TRUE(options.SaveToRegistry());
        EXPECT_EQ(StoredValues().at("wi_val").bytes, sealed.bytes);
        // With the user's salt gone the shipped one applies again, and the untouched bytes open
        // below.
        Edit([](CQN_PrefsManager& p) { p.DeleteValue("wi_val_key_salt"); });
    }
    CQN_VeskAppOptions options = Restart();
    ASSERT_EQ(options.wi_val.Str(), u"abcd");
    // An empty wi_val alone does not delete anything, as the save above shows, so removing the
    // password takes this call.
    options.ClearTabletPassword();
    ASSERT_TRUE(options.SaveToRegistry());
    EXPECT_FALSE(StoredValues().contains("wi_val"));
    EXPECT_TRUE(Restart().wi_val.IsEmpty());
}

namespace {

/// "tablet" sealed the way earlier versions stored it, made outside the
/// program: key PBKDF2-HMAC-SHA256("7C1D9E40B6A53", "3E91C7D4", 100 rounds),
/// AES-256-CTR from the IV 00..0f, tag PBKDF2(IV and ciphertext, key, 1000).
std::vector<std::uint8_t> StoredTabletPassword()
{
    // This is 60 bytes: 16 of IV, 12 for the six UTF-16 characters of the password, since CTR adds
    // no padding, and 32 of tag.
    const std::string hex = "000102030405060708090a0b0c0d0e0f2c0a9f61302c0e2cdd165aa0ce84c8e9"
                            "8523f13d4b075c52886eababbd5ab48ff64ee5a3d02487eba3f95f9c";
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace

TEST_F(OptionsStorage, TabletKeyTextsComeFromTheUsersSettingsElseTheShippedDefaults)
{
    const std::string resources = std::getenv("VARDENO_RESOURCES");
    // A folder that exists but holds no defaults, so the key texts can come only from the user's
    // settings.
    const std::string bare = std::string(std::getenv("TMPDIR")) + "/resources-without-defaults";
    std::filesystem::create_directories(bare);
    struct Case
    {
        const char* what;
        // An absent text is not written at all, which differs from an empty one that is stored;
        // both must fall back to the defaults.
        std::optional<std::u16string> password, salt;
        bool shippedDefaults;
        bool opens; // the stored password
        bool keyed; // a new one is sealed
    };
    // The user's texts win one by one, so a user's salt is combined with the shipped password.
    // With the defaults out of reach a salt alone makes no key, and then nothing is opened and
    // nothing new is sealed.
    for (const Case& c : std::initializer_list<Case>{
             {"the shipped defaults", {}, {}, true, true, true},
             {"the user's salt wins", {}, u"00000000", true, false, true},
             {"the user's password wins", u"0000000000000", {}, true, false, true},
             {"the user's texts alone", u"7C1D9E40B6A53", u"3E91C7D4", false, true, true},
             {"an empty user's text is none", u"", {}, true, true, true},
             {"neither", {}, {}, false, false, false},
             {"half a key", {}, u"3E91C7D4", false, false, false},
         }) {
        SCOPED_TRACE(c.what);
        // Runs the fixture's preparation again, because all cases share one test and would
        // otherwise inherit the last one's stored key texts.
        SetUp();
        const std::vector<std::uint8_t> stored = StoredTabletPassword();
        Edit([&](CQN_PrefsManager& p) {
            p.WriteBinary(u"wi_val", stored.data(), stored.size());
            if (c.password)
                p.WriteString(u"wi_val_key_password", *c.password);
            if (c.salt)
                p.WriteString(u"wi_val_key_salt", *c.salt);
        });
        // Set before the restart, since the load that follows needs the key texts to open the
        // password.
        ASSERT_EQ(setenv("VARDENO_RESOURCES", (c.shippedDefaults ? resources : bare).c_str(), 1), 0);
        CQN_VeskAppOptions options = Restart();
        EXPECT_EQ(options.wi_val.Str(), c.opens ? u"tablet" : u"");

        // A new password is sealed with the same key, or not at all: the old
        // one then stays as it was stored.
        options.wi_val = "other";
        // The save succeeds even without a key; being unable to seal is not reported as a failure.
        ASSERT_TRUE(options.SaveToRegistry());
        const CQN_VeskAppOptions after = Restart();
        // The real folder returns only after the second restart, which still had to load under
        // this case's defaults, and before the checks, so the next case does not depend on them.
        ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);
        EXPECT_EQ(after.wi_val.Str(), c.keyed ? u"other" : u"");
        if (!c.keyed) {
            EXPECT_EQ(StoredValues().at("wi_val").bytes, stored);
        }
    }
}

TEST_F(OptionsStorage, ARecordThatWasNeverLoadedSealsWithTheShippedKey)
{
    CQN_VeskAppOptions options;
    options.wi_val = "tablet";
    ASSERT_TRUE(options.SaveToRegistry());
    // Equal lengths mean the same layout as the older value; whether the contents open is shown by
    // the restart below.
    EXPECT_EQ(StoredValues().at("wi_val").bytes.size(), StoredTabletPassword().size());
    EXPECT_EQ(Restart().wi_val.Str(), u"tablet");
}

TEST(TabletKeyTexts, NoneIsWrittenIntoTheSources)
{
    ForEachSourceFile([](const std::filesystem::path& file, const std::string& text) {
        EXPECT_EQ(text.find("7C1D9E40B6A53"), std::string::npos) << file;
        EXPECT_EQ(text.find("3E91C7D4"), std::string::npos) << file;
    });
}

TEST_F(OptionsStorage, AccountsOpenOnlyWithTheirUserName)
{
    // The last byte lies above 127, so the block must pass through as raw bytes and not as text.
    const std::vector<std::uint8_t> block = {1, 2, 3, 250};
    CQN_VeskAppOptions options;
    ASSERT_TRUE(options.SaveAccountCredentials("ann@example.org", u"s3cr\u00e9t", &block));
    ASSERT_TRUE(options.SaveAccountCredentials2("bob", "hunter2", &block));
    EXPECT_EQ(options.share_username.Str(), u"ann@example.org");

    CQN_VeskAppOptions fresh;
    // No SaveToRegistry was called, so what loads after this shows that saving an account writes
    // the file by itself.
    Store().DiscardMemory();
    auto loaded = fresh.LoadAccountCredentials();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, block);
    EXPECT_EQ(fresh.stoken.Str(), u"s3cr\u00e9t");
    ASSERT_TRUE(fresh.LoadAccountCredentials2().has_value());
    EXPECT_EQ(fresh.stoken2.Str(), u"hunter2");
    EXPECT_EQ(Restart().stoken2.Str(), u"hunter2"); // the general load opens them too

    // The password was sealed under the name ending in .org. With another name stored it does not
    // open, and the token loaded earlier is emptied rather than kept.
    Edit([](CQN_PrefsManager& p) { p.WriteString("share_username", u"ann@example.com"); });
    EXPECT_FALSE(fresh.LoadAccountCredentials().has_value());
    EXPECT_TRUE(fresh.stoken.IsEmpty());

    // An empty password is what marks the logout: the block is passed along as before, but it is
    // removed together with the token and the user name.
    ASSERT_TRUE(fresh.SaveAccountCredentials2("bob", "", &block)); // a logout forgets the account
    const auto values = StoredValues();
    EXPECT_FALSE(values.contains("user_ds2"));
    EXPECT_FALSE(values.contains("stoken2"));
    EXPECT_FALSE(values.contains("share_username2"));
    EXPECT_TRUE(fresh.share_username2.IsEmpty());
}

TEST_F(OptionsStorage, FailedSaveAnswersFalseAndKeepsTheOldFile)
{
    CQN_VeskAppOptions options;
    ASSERT_TRUE(options.SaveToRegistry());
    std::ifstream in(Store().File(), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});

    // Gives the save something to write, and a value by which the old file can be told from a new
    // one.
    options.show_hints = false;
    {
        // At half the present size the write has to break off part of the way. The inner block
        // lifts the limit before the file is read again.
        const FileSizeLimit limit(before.size() / 2);
        EXPECT_FALSE(options.SaveToRegistry());
    }
    std::ifstream again(Store().File(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
    // The change is lost along with the failed save, so the default is still what loads.
    EXPECT_TRUE(Restart().show_hints);
}

TEST_F(OptionsStorage, FolderPathsAreRewrittenWhenTheyDifferEvenInCase)
{
    CQN_VeskAppOptions options;
    std::string program = options.programFolder.GetPathUtf8();
    // The stored path differs from the real one in case alone, which is the smallest difference
    // that must still count.
    std::transform(program.begin(), program.end(), program.begin(),
                   [](char c) { return char(std::toupper(c)); });
    Edit([&](CQN_PrefsManager& p) {
        p.WriteString("app_path", CQN_WideString(program));
        p.WriteString("import_path", options.importFolder.GetPathText());
    });
    // Makes sure the path had letters to change; otherwise the check below would pass without
    // proving anything.
    ASSERT_NE(program, options.programFolder.GetPathUtf8());
    (void)Restart();
    // The restart only loads, so the path was corrected by the load itself and no save was needed.
    EXPECT_EQ(TextOf(StoredValues().at("app_path")), options.programFolder.GetPath());
}

TEST_F(OptionsStorage, ListOwnersStoreTheirOwnValuesInTheSameKey)
{
    CQN_VeskAppOptions options;
    // The hook is handed the open settings and returns whether its write succeeded, so the owner's
    // values go into the same key as the options.
    options.storageHooks.saveCutterList = [](CQN_PrefsManager& p) {
        return p.WriteDword("total_cutters", 2);
    };
    options.storageHooks.saveCustomMatSizes = [](CQN_PrefsManager& p) {
        return p.WriteDword("custom_mat_sz", 1);
    };
    ASSERT_TRUE(options.SaveToRegistry());
    // Both start at 0, a number that was not stored, so a load hook that is not called leaves a
    // visible trace.
    std::int32_t cutters = 0, mats = 0;
    CQN_VeskAppOptions loaded;
    loaded.storageHooks.loadCutterList = [&cutters](CQN_PrefsManager& p) {
        return p.ReadDword("total_cutters", cutters);
    };
    loaded.storageHooks.loadCustomMatSizes = [&mats](CQN_PrefsManager& p) {
        return p.ReadDword("custom_mat_sz", mats);
    };
    Store().DiscardMemory();
    ASSERT_TRUE(loaded.LoadFromRegistry());
    EXPECT_EQ(cutters, 2);
    EXPECT_EQ(mats, 1);
}

TEST_F(OptionsStorage, SaveWritesTheRecentProjectsNewestFirst)
{
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Recent";
    std::filesystem::create_directories(folder);
    CQN_RecentFileMenu menu; // newest first, as the user sees it
    // Add puts its entry in front, so the project added last leads the list.
    menu.list.Add(CQN_FilePath("/p/old.vskf"));
    menu.list.Add(CQN_FilePath("/p/new.vskf"));
    CQN_VeskAppOptions options;
    options.recentProjectsFile = CQN_FilePath((folder / "RecentProjects.dat").string());
    // The copy has to keep the order; adding the entries again one by one from the front would
    // turn it round.
    options.recentProjects.Assign(menu.list); // before a save, as the main window does
    ASSERT_TRUE(options.SaveToRegistry());
    std::ifstream in(options.recentProjectsFile.GetPathUtf8());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_LT(text.find("/p/new.vskf"), text.find("/p/old.vskf"));
    // Needed beside the comparison above: find gives the largest number for a missing text, so a
    // lost old project would still count as coming later.
    EXPECT_NE(text.find("/p/old.vskf"), std::string::npos);
}

// Two instances start on a new home: neither finds a settings file, so each
// holds every option at its default. The first changes the grid and quits,
// the second changes the units and quits after it; the second's save writes
// its defaults back, and a default must not undo the first one's change.
TEST_F(OptionsStorage, TwoInstancesOnANewHomeKeepEachOthersChanges)
{
    CQN_VeskAppOptions second;
    ASSERT_TRUE(second.LoadFromRegistry());
    // The values about to change are checked first; if they did not start at these defaults, the
    // later checks would mean nothing.
    ASSERT_TRUE(second.show_grid);
    ASSERT_EQ(second.last_mat_units, MatUnits::Inch);

    // The first instance is a child process that started the same way.
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    // The child works on its own copy of the record and the store, so the parent learns of the
    // change only through the file. It leaves by _exit, which skips the exit handlers and buffered
    // output copied from the parent.
    if (first == 0) {
        second.show_grid = false;
        ::_exit(second.SaveToRegistry() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    // The child reports its save through the exit code, and the parent goes on only when the file
    // really holds that change.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    second.last_mat_units = MatUnits::Millimetre;
    ASSERT_TRUE(second.SaveToRegistry());

    // Read back from the file, since the parent's own record still holds the grid at its default.
    const CQN_VeskAppOptions restarted = Restart();
    EXPECT_FALSE(restarted.show_grid);
    EXPECT_EQ(restarted.last_mat_units, MatUnits::Millimetre);
    // Values neither changed are still created by the first save.
    const auto values = StoredValues();
    EXPECT_GT(values.size(), 220u);
    EXPECT_TRUE(values.contains("angle_constrain"));
}
