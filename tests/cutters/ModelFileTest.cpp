// The model element of the preference file: what is written, and what
// reading keeps, refuses and repairs.
#include "cutters/CutterSettingsRow.h"
#include "cutters/CutterXml.h"
#include "cutters/catalogue/Brands.h"

#include <cstring>
#include "foundation/prefs/PrefsManager.h"
#include "foundation/xml/XmlReader.h"
#include "platform/settings/SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The smallest brand that can own a model. Fixture does not use the entry "x" for its tests: it
// builds a model of its own from a separate row and hands it this brand as owner.
constexpr ModelEntry kEntries[] = {{.row = &rows::CQN_VeskCutterSettings_Hpgl, .key = "x"}};
constexpr BrandRow kBrand{.className = "B", .id = 1, .company = "B", .key = "b", .driver = DriverKind::Graphtec,
                          .models = kEntries};
// One plain set on layout 1, which the file writes as "3t". It serves the tests that work on
// Fixture alone; those that need the sets of real models call RegisterMarkSets and make their own
// brands.
constexpr MarkSetRow kMarks[] = {{.kind = MarkSetKind::Plain, .layout = 1}};

/// A one-holder model with a mark set, offering usb and serial.
struct Fixture
{
    Fixture()
    {
        row.className = "Test";
        row.reset.kinds = ConnBit::Usb | ConnBit::Serial;
        row.markSets = kMarks;
        // The ampersand in the key is deliberate: it has to be escaped when the model element is
        // written and must not break the file. The row is filled in beforehand because the model
        // is built from it.
        model = std::make_unique<CQN_VeskCutterSettingsRow>(brand, row, "T&1");
        model->ResetDefaults(kResetAll);
        const std::string folder = cuttest::ScratchFolder("modelfile").string();
        // Both kinds of presets are loaded before the tool data is built, since each tool record
        // points at a material preset and a blade preset.
        model->LoadBladePresets(folder);
        model->LoadMaterialPresets(folder);
        model->ToolData().BuildToolData();
    }

    // Returns the whole document, with the wrapper that WriteDocument puts round the model
    // element. A test that reads the text back first cuts out the part from "<model" up to
    // "</xml>". The check is an EXPECT because a GoogleTest ASSERT cannot be used in a function
    // that returns a value.
    std::string Write()
    {
        const auto path = cuttest::ScratchFolder("modelfile-out") / "m.xml";
        EXPECT_TRUE(cutxml::WriteDocument(path.string(), [&](CQN_XmlWriter& w) { model->WriteModelXml(w); }));
        return cuttest::ReadText(path);
    }

    /// Reads a model element from text.
    void Read(const std::string& body)
    {
        CQN_XmlReader reader;
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run, on a model that has read nothing.
        ASSERT_TRUE(reader.LoadFromMemory(body));
        const CQN_XmlNode root = reader.GetRoot();
        model->ReadModelXml(&root);
    }

    // The order of these members matters: they are destroyed in reverse, so the model goes first,
    // while the brand and the row it was made from still exist.
    CQN_VeskCutterRow brand{kBrand};
    ModelRow row;
    std::unique_ptr<CQN_VeskCutterSettingsRow> model;
};

} // namespace

TEST(ModelFile, WritesTheStatedElementForm)
{
    Fixture f;
    // AirPrint is not among the kinds this model offers, and the connection element below is
    // expected with an empty "last".
    f.model->last_kind = static_cast<int>(ConnKind::AirPrint);
    const std::string text = f.Write();
    // The searches compare the text exactly, with its spaces and line breaks, so a change to the
    // layout of the file fails here even if it is still valid XML.
    EXPECT_NE(text.find("<model n=\"T&amp;1\" >\n<settings uid=\"1016\" uix=\"1016\" uiy=\"1016\""), std::string::npos)
        << text;
    // The blade offset is written in steps: the default blade's 0.30 mm is 0.3 / 25.4 * 1016 = 12.
    EXPECT_NE(text.find("cut_mv=\"false\">\n<tool i=\"0\" holder=\"b\" bl_off=\"12\""), std::string::npos) << text;
    EXPECT_NE(text.find("\" /><tool_draw i=\"0\" holder=\"p\""), std::string::npos) << text;
    EXPECT_NE(text.find("<regmarks t=\"3t\" ot=\"o\" thick=\"0.25\" size=\"20\" margin=\"0.25\" sens=\"19\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<connection baud=\"9600\" last=\"\" cmd_lang=\"custom\" comm_sp=\"f\" crv_res=\"n\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<conn_usb><devport"), std::string::npos);
    EXPECT_NE(text.find("<conn_serial><devport"), std::string::npos);
    // Ports are written for the kinds the model offers, usb and serial, and for no other.
    EXPECT_EQ(text.find("<conn_tcp>"), std::string::npos);
    EXPECT_NE(text.find("</connection>\n</settings>\n</model>\n"), std::string::npos);
}

TEST(ModelFile, RoundTripKeepsTheValues)
{
    Fixture f;
    f.model->lx = -12;
    f.model->cutmode = 2;
    f.model->aftercut = 4;
    f.model->aftercut_adv = 2.5;
    // The layout is chosen before the size is set, because GetRegMarks answers with the set that
    // the current layout selects.
    f.model->SetRegMarkLayout(11);
    f.model->GetRegMarks()->SetSize(30);
    f.model->comm.baud = 57600;
    f.model->last_kind = static_cast<int>(ConnKind::Serial);
    f.model->PortFor(ConnKind::Serial).number = 3;
    const std::string text = f.Write();

    Fixture g;
    const auto start = text.find("<model");
    // A second, fresh model does the reading, so a value can only have come from the text.
    // ReadModelXml takes the model element itself as its root, hence the cut that drops the
    // wrapper.
    g.Read(text.substr(start, text.find("</xml>") - start));
    EXPECT_EQ(g.model->lx, -12);
    EXPECT_EQ(g.model->cutmode, 2);
    EXPECT_EQ(g.model->aftercut, 4);
    EXPECT_DOUBLE_EQ(g.model->aftercut_adv, 2.5);
    // The layout is kept in two places, the model's p2c_regmark and the mark set itself, and they
    // have to agree after reading.
    EXPECT_EQ(g.model->p2c_regmark, 11);
    EXPECT_EQ(g.model->GetRegMarks()->GetLayoutType(), 11);
    EXPECT_DOUBLE_EQ(g.model->GetRegMarks()->GetSize(), 30);
    EXPECT_EQ(g.model->comm.baud, 57600u);
    EXPECT_EQ(g.model->last_kind, static_cast<int>(ConnKind::Serial));
    EXPECT_EQ(g.model->PortFor(ConnKind::Serial).number, 3);
}

TEST(ModelFile, ReadingRules)
{
    Fixture f;
    // Set beforehand so that the empty "last" in the text can be seen to leave the known
    // connection kind alone.
    f.model->last_kind = 1;
    // One element with a mix of good and bad values. A bad value must not stop the reading: each
    // attribute is judged by itself, and the port at the very end still arrives.
    f.Read("<model n=\"T&amp;1\"><settings uix=\"0x3F8\" uiy=\"letters\" uid=\"0\" cutmode=\"Origin\" "
           "aftercut=\"advance_rewind\"><regmarks t=\"4C\" ot=\"g\" thick=\"0.05\" segx=\"bad\" />"
           "<connection last=\"\"><conn_tcp><devport t=\"tcp\" p=\"0\" path=\"10.0.0.9\" n=\"\" /></conn_tcp>"
           "</connection></settings></model>");
    // Written in hex, 0x3F8 is 3 * 256 + 15 * 16 + 8 = 1016, the resolution the model already has.
    // A uid of 0 is not taken over either, and that field stays at 1016.
    EXPECT_EQ(f.model->uix, 1016);
    EXPECT_EQ(f.model->uiy, 1016); // unreadable: the resolution stays
    EXPECT_EQ(f.model->uid, 1016u);
    EXPECT_EQ(f.model->cutmode, 0);
    EXPECT_EQ(f.model->aftercut, 2); // advance_rewind is only for models that allow it
    EXPECT_EQ(f.model->last_kind, 1);
    CQN_VeskRegMarksBase* marks = f.model->GetRegMarks();
    // The set keeps layout 1 and a thickness of 0.25: the word "4C" and the value 0.05 are both
    // refused. The unreadable segment spacing ends as 0.
    EXPECT_EQ(marks->GetLayoutType(), 1);
    EXPECT_EQ(marks->GetOffsetType(), 0);
    EXPECT_DOUBLE_EQ(marks->GetThickness(), 0.25);
    EXPECT_DOUBLE_EQ(marks->GetSegmentSpacingX(), 0);
    // The model offers usb and serial, but a tcp port found in the file is still read. Writing is
    // narrower than reading here, as the element test above expects no tcp port in its output.
    EXPECT_EQ(f.model->PortFor(ConnKind::Tcp).path.ToUtf8(), "10.0.0.9");
}

TEST(ModelFile, ToolSpeedsFollowTheCustomPreset)
{
    Fixture f;
    CQN_VeskCutMaterialPreset& custom = f.model->OwnMaterialPresets().CustomCut();
    // The record and the custom preset are tied both ways. A speed of 0 is no usable value, so the
    // record takes the preset's 20, while the pressure of 25 goes into the record and on into the
    // preset.
    f.Read("<model><settings><tool i=\"0\" spc=\"0\" prs=\"25\" /></settings></model>");
    const CQN_VeskCutterSettingsToolData& cut = *f.model->GetCutToolData(0);
    EXPECT_EQ(cut.spc, 20); // 0 takes the custom preset's speed
    EXPECT_EQ(cut.prs, 25);
    EXPECT_EQ(custom.pressure, 25);
    f.Read("<model><settings><tool spc=\"3\" /></settings></model>"); // no holder index: ignored
    EXPECT_EQ(f.model->GetCutToolData(0)->spc, 20);
}

TEST(ModelFile, RecordSavedOnACustomPresetComesBackWithItsValues)
{
    Fixture f;
    CQN_VeskCutterSettingsToolData& cut = *f.model->GetCutToolData(0);
    CQN_VeskCutMaterialPresetManager& materials = f.model->OwnMaterialPresets();
    // The presets are attached first and the fields changed afterwards, so the record holds values
    // that differ from those of its presets. It is these values of the record that must come back.
    cut.AttachPresets(&materials.CustomCut(), &f.model->OwnBladePresets().CustomCut());
    cut.spc = 33;
    cut.prs = 44;
    cut.bl_off = 17;
    cut.multic = 3;
    cut.bd = 3;
    const std::string text = f.Write();

    Fixture g;
    const auto start = text.find("<model");
    g.Read(text.substr(start, text.find("</xml>") - start));
    const CQN_VeskCutterSettingsToolData& back = *g.model->GetCutToolData(0);
    // The saved link is restored as a link to the reading model's own custom presets; a pointer
    // cannot travel through the file. Restoring it must not overwrite the speed, pressure and
    // offset checked next.
    EXPECT_EQ(back.GetMaterialPreset(), &g.model->OwnMaterialPresets().CustomCut());
    EXPECT_EQ(back.GetBladePreset(), &g.model->OwnBladePresets().CustomCut());
    EXPECT_EQ(back.spc, 33);
    EXPECT_EQ(back.prs, 44);
    EXPECT_DOUBLE_EQ(back.bl_off, 17);
    EXPECT_EQ(back.multic, 3);
    EXPECT_EQ(back.bd, 3);
}

TEST(ModelFile, SavedMachinePresetIsFoundByName)
{
    Fixture f;
    f.Read("<model><settings><tool i=\"0\" preset_m=\"Pen\" preset_m_lk=\"true\" /></settings></model>");
    EXPECT_EQ(f.model->GetCutToolData(0)->GetMaterialPreset()->name.ToUtf8(), "Pen");
    // Read into the same model, which is on "Pen" by now. A name that is not found must therefore
    // move the record to the first preset, "Cut", and not leave it on the earlier one.
    f.Read("<model><settings><tool i=\"0\" preset_m=\"Gone\" preset_m_lk=\"false\" /></settings></model>");
    EXPECT_EQ(f.model->GetCutToolData(0)->GetMaterialPreset()->name.ToUtf8(), "Cut"); // combined index 0
}

TEST(ModelFile, MarkValuesLandInTheSetTheSavedLayoutChooses)
{
    static constexpr ModelEntry kVimmer[] = {{.row = &rows::CQN_VeskCutterSettings_Vimmer}};
    static constexpr BrandRow kRow{.className = "V", .id = 65, .company = "V", .key = "v", .driver = DriverKind::Vimmer,
                            .models = kVimmer};
    RegisterMarkSets(); // the model's real two-mark and four-mark sets
    CQN_VeskCutterRow brand(kRow);
    auto& m = static_cast<CQN_VeskCutterSettingsRow&>(*brand.GetCurrentSettings());
    ASSERT_EQ(m.p2c_regmark, 3);
    CQN_XmlReader reader;
    // The margin stands before the connection, which is where layout 0 is stated. The model is
    // still on layout 3 when the reading starts, so the margin has to end up in the set that is
    // current once the whole element is read, set 0. Written too early, it would replace the 11 mm
    // of set 1.
    ASSERT_TRUE(reader.LoadFromMemory(std::string_view(
        "<model n=\"Telvo1\"><settings><regmarks t=\"4\" margin=\"0.5\" /><connection p2c_regmark=\"0\" />"
        "</settings></model>")));
    const CQN_XmlNode root = reader.GetRoot();
    m.ReadModelXml(&root);
    EXPECT_EQ(m.GetRegMarks(), m.MarkSet(0));
    EXPECT_DOUBLE_EQ(m.MarkSet(0)->GetMargin(), 0.5);
    EXPECT_DOUBLE_EQ(m.MarkSet(1)->GetMargin(), 11 / 25.4); // its default of 11 mm
}

// The Ramtin model keeps its marks for its brand, and its element of the
// preference file carries them: a file written with them in the model's
// element opens with its mark values in the brand's set and every other value.
TEST(ModelFile, MarksKeptForTheBrandOpenFromTheModelElement)
{
    RegisterMarkSets();
    const auto folder = cuttest::ScratchFolder("ramtin");
    {
        // The first session, in a scope of its own: its brand is gone before the file is changed
        // and opened by another.
        auto brand = MakeBrand(rows::CQN_VeskCutter_Ramtin);
        brand->LoadPrefs(folder.string(), false); // no file yet
        CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        m.lx = -12;
        m.cutmode = 1;
        m.comm.baud = 19200;
        m.last_kind = static_cast<int>(ConnKind::Serial);
        ASSERT_TRUE(brand->SavePrefs(folder.string()));
    }
    std::filesystem::path file;
    // The file is found by the model element inside it, so the test does not depend on how
    // preference files are named.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (cuttest::ReadText(entry.path()).find("<model n=\"Ramtin\"") != std::string::npos)
            file = entry.path();
    ASSERT_FALSE(file.empty());
    std::string text = cuttest::ReadText(file);

    // The form an earlier model element had: its marks, and only some of
    // their values, before the connection.
    const auto from = text.find("<regmarks");
    // Removes the marks element together with its line break: the length runs from the start of
    // the tag to one past the next newline. Without this step the file would hold two sets of
    // marks after the insertion below.
    if (from != std::string::npos)
        text.erase(from, text.find('\n', from) + 1 - from);
    const auto at = text.find("<connection");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "<regmarks t=\"3t\" ot=\"o\" thick=\"0.5\" size=\"30\" margin=\"0.25\" sens=\"19\" />\n");
    cuttest::WriteText(file, text);
    auto brand = MakeBrand(rows::CQN_VeskCutter_Ramtin);
    ASSERT_TRUE(brand->LoadPrefs(folder.string(), false));
    const CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
    EXPECT_EQ(m.lx, -12);
    EXPECT_EQ(m.cutmode, 1);
    EXPECT_EQ(m.comm.baud, 19200u);
    EXPECT_EQ(m.last_kind, static_cast<int>(ConnKind::Serial));
    // The marks are reached through the brand. The model itself answers null, so code that asks
    // only the model for its marks finds none here.
    ASSERT_NE(brand->GetModelRegMarks(), nullptr);
    EXPECT_DOUBLE_EQ(brand->GetModelRegMarks()->GetThickness(), 0.5);
    EXPECT_DOUBLE_EQ(brand->GetModelRegMarks()->GetMargin(), 0.25);
    EXPECT_EQ(brand->GetModelRegMarks()->GetSensitivity(), 19);
    EXPECT_EQ(brand->GetCurrentSettings()->GetRegMarks(), nullptr);
}

TEST(ModelFile, ECraftOptionsTravelWithThePreferenceFile)
{
    const auto folder = cuttest::ScratchFolder("ecraft").string();
    // Returns one attribute as it is written, name and quotes included, or an empty string if it
    // is absent. The search for the closing quote starts past the name and the two characters of
    // =" that follow it. For ecraft_firmware="2" that is offset 17, the quote is found at 18, and
    // the piece is 19 characters long.
    const auto option = [](CQN_VeskCutter& brand, const char* name) {
        std::string text;
        const auto path = cuttest::ScratchFolder("ecraft-out") / "m.xml";
        EXPECT_TRUE(cutxml::WriteDocument(path.string(),
                                          [&](CQN_XmlWriter& w) { brand.GetCurrentSettings()->WriteModelXml(w); }));
        text = cuttest::ReadText(path);
        const auto at = text.find(std::string(name) + "=\"");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('"', at + strlen(name) + 2) - at + 1);
    };
    {
        auto brand = MakeBrand(rows::CQN_VeskCutter_Craftwell);
        EXPECT_EQ(option(*brand, "ecraft_firmware"), "ecraft_firmware=\"2\"");
        brand->LoadPrefs(folder, false);
        CQN_XmlReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(std::string_view(
            "<model><settings ecraft_papermode=\"roll\" ecraft_cutdraw=\"drawall\" ecraft_firmware=\"1\" />"
            "</model>")));
        const CQN_XmlNode root = reader.GetRoot();
        // The options are set by reading an element and not through fields, so words, fields and
        // words again are covered on the way to the second brand.
        brand->GetCurrentSettings()->ReadModelXml(&root);
        ASSERT_TRUE(brand->SavePrefs(folder));
    }
    auto brand = MakeBrand(rows::CQN_VeskCutter_Craftwell);
    ASSERT_TRUE(brand->LoadPrefs(folder, false));
    EXPECT_EQ(option(*brand, "ecraft_papermode"), "ecraft_papermode=\"roll\"");
    EXPECT_EQ(option(*brand, "ecraft_cutdraw"), "ecraft_cutdraw=\"drawall\"");
    EXPECT_EQ(option(*brand, "ecraft_firmware"), "ecraft_firmware=\"1\"");
    // The values the cut settings pane edits and the driver reads are the stored ones.
    const CQN_VeskCutterSettings& model = *brand->GetCurrentSettings();
    // The words and the stored numbers are different things: "roll" is 1, "drawall" is 2, and the
    // firmware written as "1" is stored as 0.
    EXPECT_EQ(model.ecraft_paper_mode, 1);
    EXPECT_EQ(model.ecraft_cut_mode, 2);
    EXPECT_EQ(model.ecraft_firmware, 0);
}

TEST(ModelFile, RegistryValuesOfAModel)
{
    Fixture f;
    const auto folder = cuttest::ScratchFolder("model-registry");
    vd::platform::SettingsStore store(folder / "settings.conf");
    CQN_PrefsManager prefs(store);
    ASSERT_TRUE(prefs.Open(CQN_WideString("Software\\Model"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
    f.model->uix = 2032;
    f.model->cutmode = 7; // no word: not written
    f.model->last_kind = static_cast<int>(ConnKind::Serial);
    // The prefix and an underscore go in front of each value name, so several models can share one
    // key. A field that has no word, such as the cutmode of 7, is left out, and the call still
    // reports success.
    EXPECT_TRUE(f.model->WriteRegistryValues(prefs, CQN_WideString("m1")));
    std::uint32_t value = 0;
    EXPECT_TRUE(prefs.ReadDword(CQN_WideString("m1_units_inchx"), value));
    EXPECT_EQ(value, 2032u);
    CQN_WideString text;
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("m1_last_connection_type"), text));
    EXPECT_EQ(text.ToUtf8(), "serial");
    // The registry has the full word "normal", where the model file has the letter "n" for the
    // same setting.
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("m1_origin_curve_resolution"), text));
    EXPECT_EQ(text.ToUtf8(), "normal");
    EXPECT_FALSE(prefs.HasValue(CQN_WideString("m1_cutmode")));

    // The eCraft keeps three options of its own there, compared letter for letter.
    auto ecraft = MakeBrand(rows::CQN_VeskCutter_Craftwell);
    CQN_VeskCutterSettings& m = *ecraft->GetCurrentSettings();
    (void)prefs.WriteString(CQN_WideString("e_ecraft_papermode"), CQN_WideString("Roll"));
    (void)prefs.WriteString(CQN_WideString("e_ecraft_cutdraw"), CQN_WideString("drawall"));
    // "Roll" with a capital does not match and the paper mode falls back to "tray", while
    // "drawall" matches and is kept. No firmware value was stored under this prefix, so the
    // default "2" stands. Writing under a second prefix shows what was really taken in. The last
    // check makes sure the common values are written beside the three extra ones.
    EXPECT_TRUE(m.ReadRegistryValues(prefs, CQN_WideString("e")));
    EXPECT_TRUE(m.WriteRegistryValues(prefs, CQN_WideString("f")));
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("f_ecraft_papermode"), text));
    EXPECT_EQ(text.ToUtf8(), "tray");
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("f_ecraft_cutdraw"), text));
    EXPECT_EQ(text.ToUtf8(), "drawall");
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("f_ecraft_firmware"), text));
    EXPECT_EQ(text.ToUtf8(), "2");
    EXPECT_TRUE(prefs.HasValue(CQN_WideString("f_units_inchx")));
}

// The Ramtin marks belong to the brand, but they are still the user's: a
// thickness chosen for them comes back after a restart, as it does for every
// other brand's marks.
TEST(ModelFile, TheMarksABrandKeepsForItsModelSurviveARestart)
{
    RegisterMarkSets();
    const auto folder = cuttest::ScratchFolder("ramtin-marks");
    {
        auto brand = MakeBrand(rows::CQN_VeskCutter_Ramtin);
        (void)brand->LoadPrefs(folder.string(), false); // no file yet
        CQN_VeskRegMarksBase* marks = brand->GetModelRegMarks();
        ASSERT_NE(marks, nullptr);
        ASSERT_TRUE(marks->SetThickness(0.9));
        // The brand is asked to save, and what it writes must include the marks it holds for the
        // model.
        ASSERT_TRUE(brand->SavePrefs(folder.string()));
    }
    auto again = MakeBrand(rows::CQN_VeskCutter_Ramtin);
    ASSERT_TRUE(again->LoadPrefs(folder.string(), false));
    ASSERT_NE(again->GetModelRegMarks(), nullptr);
    EXPECT_DOUBLE_EQ(again->GetModelRegMarks()->GetThickness(), 0.9) << "the Ramtin mark thickness was not kept";
}

TEST(ModelFile, BothMarkSetsOfATwoSetModelSurviveARestart)
{
    // The layout chooses which set the marks use; each keeps its own values.
    RegisterMarkSets();
    for (const auto& [row, name, first, second] :
         std::initializer_list<std::tuple<const BrandRow*, const char*, int, int>>{
             {&rows::CQN_VeskCutter_Roland, "GX-24", 2, 3}, {&rows::CQN_VeskCutter_Summa, "D", 3, 12}}) {
        const std::string folder = cuttest::ScratchFolder(std::string("twosets-") + name).string();
        {
            auto brand = MakeBrand(*row);
            brand->LoadPrefs(folder, false);
            ASSERT_TRUE(brand->SelectModelByName(CQN_WideString(name))) << name;
            CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
            // The first layout's margin is set and then left behind, so when the file is saved the
            // other set is the one in use. Saving just the current set would lose the 0.35.
            m.SetRegMarkLayout(first);
            ASSERT_TRUE(m.GetRegMarks()->SetMargin(0.35)) << name;
            m.SetRegMarkLayout(second);
            ASSERT_TRUE(m.GetRegMarks()->SetMargin(0.3)) << name;
            ASSERT_TRUE(brand->SavePrefs(folder));
        }
        auto brand = MakeBrand(*row);
        ASSERT_TRUE(brand->LoadPrefs(folder, false));
        // No model is selected by name this time: the loaded preferences must bring back the model
        // chosen before, or the layout checked next belongs to another one.
        CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        EXPECT_EQ(m.p2c_regmark, second) << name;
        EXPECT_EQ(m.GetRegMarks()->GetLayoutType(), second) << name;
        EXPECT_DOUBLE_EQ(m.GetRegMarks()->GetMargin(), 0.3) << name;
        // Going back to the first layout must bring up the other set with its own margin, not
        // carry over the 0.3.
        m.SetRegMarkLayout(first);
        EXPECT_EQ(m.GetRegMarks()->GetLayoutType(), first) << name;
        EXPECT_DOUBLE_EQ(m.GetRegMarks()->GetMargin(), 0.35) << name;
    }
}

TEST(ModelSnapshot, RestoringTheModelsSnapshotUndoesTheEditsAndDiscardingKeepsThem)
{
    Fixture f;
    CQN_VeskCutterSettings& m = *f.model;
    const std::int32_t speed = m.GetCutToolData(0)->spc;
    const std::int32_t mode = m.cutmode;
    // The order of the two rounds matters. The cancelled round puts the starting values back, so
    // the second begins from the same speed and mode. The other way round, the kept edits would be
    // what the snapshot holds, and the restore would end at speed + 7.
    for (const bool cancel : {true, false}) {
        ASSERT_TRUE(m.SaveState());
        EXPECT_TRUE(m.HasSaveState());
        m.GetCutToolData(0)->spc = speed + 7;
        m.cutmode = mode + 1;
        if (cancel)
            m.RestoreState();
        else
            m.DiscardSaveState();
        // Restoring and discarding both use up the snapshot, which leaves the model ready for the
        // next SaveState.
        EXPECT_FALSE(m.HasSaveState());
        EXPECT_EQ(m.GetCutToolData(0)->spc, cancel ? speed : speed + 7) << cancel;
        EXPECT_EQ(m.cutmode, cancel ? mode : mode + 1) << cancel;
    }
}
