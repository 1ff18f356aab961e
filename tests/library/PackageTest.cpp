// Content packages and bundles: what our writer makes reads back, previews
// read without the key, damaged files are refused, and what each kind gives.
#include "foundation/SourceTree.h"
#include "foundation/prefs/PrefsManager.h"
#include "library/DigiFile.h"
#include "library/FileEntry.h"
#include "library/FontPackages.h"
#include "library/LibraryFixtures.h"
#include "model/font/FontRecord.h"
#include "model/object/Object.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace libraryfixtures;
using vd::platform::SettingsStore;

namespace {

// TMPDIR has to be set, since a std::string cannot be built from the null that getenv gives for a
// missing variable. The folder is made on demand, so the tests can run in any order or alone.
std::string TempFolder()
{
    const std::string folder = std::string(std::getenv("TMPDIR")) + "/packages";
    std::filesystem::create_directories(folder);
    return folder;
}

// The tests share one folder, so each uses file names of its own; a name used by two tests would
// let one overwrite the other's file when they run side by side.
CQN_FilePath Temp(const std::string& name)
{
    return CQN_FilePath(TempFolder() + "/" + name);
}

// MatTemplate has no case of its own and comes out of the default branch as a CQN_VeskDigiCanvas,
// as would a kind that is not listed here.
std::unique_ptr<CQN_VeskDigiFile> NewOfKind(DigiKind kind)
{
    switch (kind) {
    case DigiKind::Design:
        return std::make_unique<CQN_VeskDigiDesign>();
    case DigiKind::Font:
        return std::make_unique<CQN_VeskDigiFont>();
    case DigiKind::Pattern:
        return std::make_unique<CQN_VeskDigiPattern>();
    default:
        return std::make_unique<CQN_VeskDigiCanvas>();
    }
}

// A file that cannot be opened gives an empty vector and no error, so a caller that indexes into
// the result has to check its size or know that the file was just written.
std::vector<std::uint8_t> Bytes(const CQN_FilePath& path)
{
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The old contents are dropped first. Without trunc semantics a shortened copy would keep the tail
// of the longer file before it, and the cut-off cases would test nothing.
void Store(const CQN_FilePath& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path.GetPathUtf8(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// Every row is written once and then read three ways: as a listing without a context, in full with
// the key, and by a reader made for another kind.
TEST(ContentPackages, EachKindReadsBackWithItsHeaderPreviewAndContents)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    for (const auto& [kind, magic, file] :
         std::initializer_list<std::tuple<DigiKind, const char*, const char*>>{
             {DigiKind::Design, "DVESK", "a.vesk"},
             {DigiKind::Font, "FVESK", "a.veskfont"},
             {DigiKind::Pattern, "PVESK", "a.veskpat"},
             {DigiKind::MatTemplate, "MVESK", "a.veskmat"}}) {
        const CQN_FilePath path = Temp(file);
        const DigiPackageSpec spec = PackageSpec(kind, "Rose", 4711);
        ASSERT_TRUE(WriteDigiFile(path, MagicOf(kind), spec, context)) << magic;
        const auto bytes = Bytes(path);
        // Stops here when the file is too short, because the next checks read the five magic bytes
        // and then byte 6, which holds the kind.
        ASSERT_GE(bytes.size(), 7u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), magic);
        EXPECT_EQ(bytes[6], static_cast<std::uint8_t>(kind)) << magic;

        // The header and the preview need no key.
        auto package = NewOfKind(kind);
        // TagTable mode is given a null context on purpose: a listing that needed the key would
        // fail on this line.
        ASSERT_TRUE(package->ReadFile(path, DigiReadMode::TagTable, nullptr)) << magic;
        EXPECT_EQ(package->GetFileId(), 4711u);
        EXPECT_EQ(package->GetHeaderTag()->title, CQN_WideString("Rose"));
        EXPECT_EQ(package->GetHeaderTag()->category, CQN_WideString("Cards"));
        ASSERT_EQ(package->GetHeaderTag()->keywords.size(), 2u);
        ASSERT_NE(package->GetContentsTag(), nullptr);
        EXPECT_TRUE(package->GetContentsTag()->plain.empty()) << "the contents stay closed in a listing";
        // The picture is fetched by a call of its own that takes the path again, after a read that
        // left the contents closed.
        EXPECT_EQ(package->GetContentsTag()->ReadImage(path), TinyPng()) << magic;

        // The contents open with the key and are what was written.
        auto opened = NewOfKind(kind);
        ASSERT_TRUE(opened->ReadFile(path, DigiReadMode::Contents, &context)) << magic;
        // Compared with the spec and not with a second read, so an error that writer and reader
        // both make in the same way would still show.
        EXPECT_EQ(opened->GetContentsTag()->plain, spec.contents) << magic;

        // Another class's magic is not taken for this one.
        auto other = NewOfKind(kind == DigiKind::Design ? DigiKind::Font : DigiKind::Design);
        // A design file is offered to the font reader and the other three kinds to the design
        // reader, so the magic in the file never matches the reader's class.
        EXPECT_FALSE(other->ReadFile(path, DigiReadMode::TagTable, nullptr)) << magic;
    }
}

// One good file is kept in memory and spoiled in a different way for each step, so that a refusal
// can be traced to the one thing that was changed.
TEST(ContentPackages, DamagedOrCutOffFilesAndWrongKeysAreRefused)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    const CQN_FilePath path = Temp("damaged.vesk");
    ASSERT_TRUE(WriteDigiFile(path, "DVESK", PackageSpec(DigiKind::Design, "Star", 9), context));
    const std::vector<std::uint8_t> good = Bytes(path);

    // A changed byte of the sealed contents: the listing still reads (the
    // header is clear), the contents do not open.
    std::vector<std::uint8_t> changed = good;
    // Flipping a bit with XOR changes the byte whatever its value was; assigning a fixed value
    // could by chance leave it the same.
    changed[changed.size() - 60] ^= 0x01;
    Store(path, changed);
    // Two fresh objects, so the listing that succeeds cannot lend any state to the read that has
    // to fail.
    CQN_VeskDigiDesign listing, opening;
    EXPECT_TRUE(listing.ReadFile(path, DigiReadMode::TagTable, nullptr));
    EXPECT_FALSE(opening.ReadFile(path, DigiReadMode::Contents, &context));

    // Losing just the last byte is enough to be refused, even by a listing that does not open the
    // contents. Of the two fixed lengths, 30 still includes byte 24, where the tag count is, and
    // 10 ends before it.
    for (const std::size_t keep : {good.size() - 1, good.size() / 2, std::size_t(30), std::size_t(10)}) {
        Store(path, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)));
        CQN_VeskDigiDesign cut;
        EXPECT_FALSE(cut.ReadFile(path, DigiReadMode::TagTable, nullptr)) << keep;
    }

    // The whole file is put back first, so that the key is the only thing that can make the next
    // two reads fail.
    Store(path, good);
    CQN_VeskContentContext otherKey = context;
    (*otherKey.key)[0] ^= 0xff;
    CQN_VeskDigiDesign wrongKey, noContext;
    EXPECT_FALSE(wrongKey.ReadFile(path, DigiReadMode::Contents, &otherKey));
    // A null context is fine for a listing but not for Contents mode, which has to fail and not
    // hand back sealed bytes.
    EXPECT_FALSE(noContext.ReadFile(path, DigiReadMode::Contents, nullptr));

    // A tag count or length beyond the file is refused before it is used.
    std::vector<std::uint8_t> huge = good;
    huge[24] = 0xff; // tag count
    Store(path, huge);
    CQN_VeskDigiDesign many;
    EXPECT_FALSE(many.ReadFile(path, DigiReadMode::TagTable, nullptr));
}

// The same package id is written twice, with and without the UseZ2 flag, and the loaded design is
// checked for where the id went.
TEST(ContentPackages, DesignCarriesItsPackageIdInZOrZ2)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    for (const auto& [flags, inZ2] : {std::pair{0u, false}, std::pair{DigiFlags::UseZ2, true}}) {
        const CQN_FilePath path = Temp("ids.vesk");
        DigiPackageSpec spec = PackageSpec(DigiKind::Design, "Heart", 321);
        spec.flags = flags;
        ASSERT_TRUE(WriteDigiFile(path, "DVESK", spec, context));
        CQN_VeskDigiDesign package;
        ASSERT_TRUE(package.ReadFile(path, DigiReadMode::TagTable, &context));
        // The listing read before this left the contents closed, so LoadDesign gets both the path
        // and the context to open them itself.
        std::unique_ptr<CQN_VeskObject> design = package.GetContentsTag()->LoadDesign(path, context);
        ASSERT_NE(design, nullptr);
        const std::vector<std::uint32_t> expected{321};
        EXPECT_EQ(inZ2 ? design->z2 : design->z, expected);
        // The vector that was not chosen must be empty; without this check an id stored in both
        // places would pass.
        EXPECT_TRUE(inZ2 ? design->z.empty() : design->z2.empty());
    }
}

TEST(ContentPackages, FontPackageGivesARecordInAScanAndItsBytesForTheCache)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    const CQN_FilePath path = Temp("rounded.veskfont");
    // The title also ends up in the contents: the bytes expected further down are "font bytes of
    // Rounded Sans".
    DigiPackageSpec spec = PackageSpec(DigiKind::Font, "Rounded Sans", 77);
    // For a font the artist and category fields do other work: they come back as the record's
    // package texts 1 and 2.
    spec.artist = CQN_WideString("Regular");
    spec.category = CQN_WideString("Display");
    ASSERT_TRUE(WriteDigiFile(path, "FVESK", spec, context));

    FontRecord record;
    ASSERT_TRUE(ReadFontPackageRecord(path, context, record));
    EXPECT_EQ(record.GetSourceKind(), FontSourceKind::Package);
    EXPECT_EQ(record.GetPackageId(), 77);
    EXPECT_EQ(record.GetFaceName(), CQN_WideString("Rounded Sans"));
    EXPECT_EQ(record.GetPackageText1(), CQN_WideString("Regular"));
    EXPECT_EQ(record.GetPackageText2(), CQN_WideString("Display"));

    CQN_VeskFontPackageReader reader(context);
    FontPackageContents withBytes;
    // The second argument asks for the font's bytes as well. With true the sealed contents must be
    // opened, with false the open tags are enough.
    ASSERT_TRUE(reader.ReadFontPackage(path, true, withBytes));
    EXPECT_EQ(std::string(withBytes.bytes.begin(), withBytes.bytes.end()), "font bytes of Rounded Sans");

    // Flips one bit in the last of the key's 32 bytes, which shows that the end of the key counts
    // as much as its start.
    CQN_VeskContentContext otherKey = context;
    (*otherKey.key)[31] ^= 1;
    CQN_VeskFontPackageReader locked(otherKey);
    FontPackageContents none;
    EXPECT_TRUE(locked.ReadFontPackage(path, false, none)) << "a scan needs no key";
    EXPECT_FALSE(locked.ReadFontPackage(path, true, none));

    // The preview picture that font lists show: clear, so any key reads it;
    // a package without one gives none.
    std::vector<unsigned char> picture;
    ASSERT_TRUE(locked.ReadFontPackagePreview(path, picture));
    EXPECT_EQ(std::vector<std::uint8_t>(picture.begin(), picture.end()), TinyPng());
    // The package is written again over the same path without a picture. The reader with the right
    // key is used, so the refusal can only come from the missing preview.
    spec.preview.clear();
    ASSERT_TRUE(WriteDigiFile(path, "FVESK", spec, context));
    EXPECT_FALSE(reader.ReadFontPackagePreview(path, picture));
}

TEST(ContentPackages, BundleItemsReadBackAndAnItemOutsideTheFileIsRefused)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    std::vector<std::vector<std::uint8_t>> items;
    // The id is worked out before push_back adds the item, so the size is still 0, 1 and 2 and the
    // packages get the ids 100, 101 and 102. The checks below rely on Rain having 102.
    for (const char* title : {"Sun", "Cloud", "Rain"})
        items.push_back(
            *BuildDigiFile("DVESK", PackageSpec(DigiKind::Design, title, 100 + items.size()), context));
    const CQN_FilePath path = Temp("weather.veskb");
    ASSERT_TRUE(WriteDigiBundle(path, DigiKind::Design, items));
    const auto bytes = Bytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "BVESK");

    CQN_VeskDigiBundle bundle;
    ASSERT_TRUE(ReadDigiBundle(bundle, path, DigiReadMode::TagTable, nullptr));
    ASSERT_EQ(bundle.Items().size(), 3u);
    EXPECT_EQ(bundle.Items()[1].package->GetHeaderTag()->title, CQN_WideString("Cloud"));
    EXPECT_EQ(bundle.Items()[2].package->GetFileId(), 102u);
    const auto& rain = bundle.Items()[2];
    // The offset tells where the package starts inside the bundle. A package in a file of its own
    // is read without one, as in the first test.
    EXPECT_EQ(rain.package->GetContentsTag()->ReadImageAt(path, rain.offset), TinyPng());
    // LoadDesignAt also takes the length, because the package ends where its table entry says and
    // not at the end of the file.
    auto design = rain.package->GetContentsTag()->LoadDesignAt(path, rain.offset, rain.length, context);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->z, std::vector<std::uint32_t>{102});

    std::vector<std::uint8_t> broken = bytes;
    // The header takes 12 bytes and the first entry 8; 4 more skip the second entry's offset.
    // Bytes 24 and 25 are thus the low half of its length, which becomes at least 65,535.
    broken[12 + 8 + 4] = 0xff; // the second item's length runs past the end
    broken[12 + 8 + 5] = 0xff;
    Store(path, broken);
    CQN_VeskDigiBundle refused;
    EXPECT_FALSE(ReadDigiBundle(refused, path, DigiReadMode::TagTable, nullptr));
    // The first item is still sound, but a refused bundle gives no items at all, so a caller never
    // sees half a list.
    EXPECT_TRUE(refused.Items().empty());
}

// Bundles are put together by hand here, since the table entries have to say things that
// WriteDigiBundle is not asked to write.
TEST(ContentPackages, BundleEntriesThatShareBytesOrPassTheTotalAreRefused)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    const std::vector<std::uint8_t> sun =
        *BuildDigiFile("DVESK", PackageSpec(DigiKind::Design, "Sun", 1), context);
    // Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
    // The caller must have made room for four bytes at that position.
    const auto put32 = [](std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The bundle header: magic, version 1, item kind, a zero byte, the count.
    const auto bundleOf = [&](std::uint32_t count,
                              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& table,
                              std::size_t packageBytes) {
        // Twelve bytes in all. The last four are a place for the count, which put32 fills in at
        // position 8.
        std::vector<std::uint8_t> out{'B', 'V', 'E', 'S', 'K', 1, 0, 0, 0, 0, 0, 0};
        put32(out, 8, count);
        out.resize(12 + 8 * std::size_t{count});
        for (std::uint32_t i = 0; i < count; ++i) {
            // The table is repeated when it is shorter than the count, so a single pair is enough
            // to fill all 4,096 entries. It must not be empty, or the remainder would divide by
            // zero.
            const auto& [offset, length] = table[i % table.size()];
            // Entry i starts at 12 + 8i with its offset, followed by its length. For i = 1 these
            // are the positions 20 and 24.
            put32(out, 12 + 8 * std::size_t{i}, offset);
            put32(out, 16 + 8 * std::size_t{i}, length);
        }
        // Adds zero bytes as room for the packages; the caller copies them in. The large case
        // passes 0 and makes the room in the file instead.
        out.resize(out.size() + packageBytes);
        return out;
    };
    const auto size = static_cast<std::uint32_t>(sun.size());
    const CQN_FilePath path = Temp("shared.veskb");
    struct Case
    {
        const char* what;
        std::uint32_t count;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> table;
        bool reads;
    };
    // With two entries the first package starts at 12 + 2 * 8 = 28. The overlap row begins one
    // byte early, the smallest overlap there can be, and the first row shows that packages which
    // just touch are accepted.
    for (const auto& [what, count, table, reads] : std::initializer_list<Case>{
             {"two packages side by side", 2, {{28, size}, {28 + size, size}}, true},
             {"the second entry names the first package again", 2, {{28, size}, {28, size}}, false},
             {"the second package starts inside the first", 2, {{28, size}, {28 + size - 1, size}}, false},
             {"4,096 entries name one package", 4096, {{12 + 8 * 4096, size}}, false}}) {
        // The reason given is what the window tells the user.
        DigiBundleRefusal why = DigiBundleRefusal::ItemUnreadable;
        // There is room for two packages in every row, so all the entries stay inside the file and
        // sharing bytes is the only ground for refusal.
        std::vector<std::uint8_t> bytes = bundleOf(count, table, 2 * sun.size());
        const std::size_t first = 12 + 8 * std::size_t{count};
        // Both places hold a whole, readable package. The one-byte overlap therefore cannot be
        // confused with a file that is too short.
        std::copy(sun.begin(), sun.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
        std::copy(sun.begin(), sun.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first + sun.size()));
        Store(path, bytes);
        CQN_VeskDigiBundle bundle;
        EXPECT_EQ(ReadDigiBundle(bundle, path, DigiReadMode::TagTable, nullptr, &why), reads) << what;
        EXPECT_EQ(bundle.Items().size(), reads ? std::size_t{count} : 0u) << what;
        // The reason starts out as ItemUnreadable, a value no row expects. A reader that left it
        // alone would fail here, on success as well as on refusal.
        EXPECT_EQ(why, reads ? DigiBundleRefusal::None : DigiBundleRefusal::Overlapping) << what;
    }

    // Packages of more than 256 MiB together, even side by side, are refused
    // before one of them is read (a sparse file: nothing is written to disk).
    const std::uint32_t big = (128u << 20) + 1;
    // Each length is 128 MiB plus one byte, 134,217,729, so the two add up to 268,435,458, which
    // is 2 bytes over 256 MiB. Neither is over the limit alone.
    std::vector<std::uint8_t> head = bundleOf(2, {{28, big}, {28 + big, big}}, 0);
    head.insert(head.end(), sun.begin(), sun.end());
    Store(path, head);
    {
        // Opening with in and out together keeps the head that is already there; out alone would
        // empty the file. The block closes the stream, so its bytes are written before the file is
        // resized.
        std::fstream file(path.GetPathUtf8(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(28 + std::streamoff{big});
        file.write(reinterpret_cast<const char*>(sun.data()), static_cast<std::streamsize>(sun.size()));
    }
    // The file is stretched to the full length that the table claims. Both entries then lie inside
    // it and do not overlap, which leaves the total as the only thing to refuse.
    std::filesystem::resize_file(path.GetPathUtf8(), 28 + 2 * std::uintmax_t{big});
    CQN_VeskDigiBundle bundle;
    DigiBundleRefusal why = DigiBundleRefusal::None;
    EXPECT_FALSE(ReadDigiBundle(bundle, path, DigiReadMode::TagTable, nullptr, &why));
    EXPECT_EQ(why, DigiBundleRefusal::TooLarge);
}

TEST(ContentPackages, APatternPackageEntryGivesItsPictureWithTheKeyOnly)
{
    const CQN_VeskContentContext context{LoadContentKey()};
    const CQN_FilePath path = Temp("dots.veskpat");
    ASSERT_TRUE(WriteDigiFile(path, "PVESK", PackageSpec(DigiKind::Pattern, "Dots", 61), context));
    CQN_VeskFileEntryVesk entry(EntryKind::PatternPackage);
    // An entry is driven here and not a package object: SetPath names the file, ReadFileMetadata
    // fills in the title, and the two picture calls differ in whether they take a context.
    ASSERT_TRUE(entry.SetPath(path, 0));
    ASSERT_TRUE(entry.ReadFileMetadata());
    EXPECT_EQ(entry.title, CQN_WideString("Dots"));
    EXPECT_EQ(entry.ReadThumbnailBytes(), TinyPng()) << "the preview needs no key";
    EXPECT_EQ(entry.TakePngImage(context), TinyPng());
    CQN_VeskContentContext otherKey = context;
    (*otherKey.key)[3] ^= 8;
    // The same entry has just given its picture with the right key. The wrong one must still give
    // nothing, so an earlier result must not be handed out again.
    EXPECT_FALSE(entry.TakePngImage(otherKey).has_value());
}

namespace {

/// Writes the package key setting into a store, or removes it (nothing).
void SetKeySetting(CQN_PrefsManager& prefs, const std::optional<std::string>& text)
{
    // A failed ASSERT leaves only this function, and the calling test carries on, so its later
    // checks would then fail as well.
    ASSERT_TRUE(
        prefs.Open(CQN_WideString(kContentSettingsKey), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
    if (text)
        EXPECT_TRUE(prefs.WriteString(CQN_WideString(kContentKeyValue), CQN_WideString(*text)));
    else
        (void)prefs.DeleteValue(CQN_WideString(kContentKeyValue));
    // One test calls this twice with the same manager, so each Open needs its Close.
    EXPECT_TRUE(prefs.Close());
}

/// The monogram bundles shipped among the resources hold mat-template-like
/// packages ("MVESK"); their contents open as any package's do.
class ShippedBundle : public CQN_VeskDigiBundle
{
public:
    // The class made here decides which magic the items may have. CQN_VeskDigiCanvas is also what
    // the first test reads its "MVESK" file with.
    [[nodiscard]] std::unique_ptr<CQN_VeskDigiFile> NewItemPackage() const override
    {
        return std::make_unique<CQN_VeskDigiCanvas>();
    }
};

std::vector<CQN_FilePath> ShippedBundles()
{
    // The variable is read anew on each call, so the paths follow it when a test changes it. It
    // must be set, as a string cannot be made from null.
    const std::string resources = std::getenv("VARDENO_RESOURCES");
    return {CQN_FilePath(resources + "/Monogram/Frames/Classic.veskmgf"),
            CQN_FilePath(resources + "/Monogram/Text/Basic.veskmgt")};
}

} // namespace

TEST(PackageKey, TheUsersSettingComesFirstThenTheShippedDefaults)
{
    // Both have 64 digits: b is 16 plus 48, and its capital letters show that either case is read.
    const std::string a(64, 'a'), b = "0123456789ABCDEF" + std::string(48, '5');
    struct Case
    {
        std::optional<std::string> user, shipped, key;
    };
    // A user setting that is no key, or is one digit short, counts as not set and the shipped
    // value is used. With neither value there is no key at all.
    for (const auto& [user, shipped, key] : std::initializer_list<Case>{
             {std::nullopt, a, a},
             {b, a, b},
             {"not a key", a, a},
             {a.substr(1), a, a}, // 63 digits
             {b, std::nullopt, b},
             {std::nullopt, std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(user.value_or("-") + " / " + shipped.value_or("-"));
        const std::string folder = TempFolder();
        // The files of the row before are removed, or a row that expects no key could find an old
        // one.
        std::filesystem::remove(folder + "/user.conf");
        std::filesystem::remove(folder + "/shipped.conf");
        SettingsStore userStore(folder + "/user.conf"), shippedStore(folder + "/shipped.conf", false);
        CQN_PrefsManager userPrefs(userStore), shippedPrefs(shippedStore);
        SetKeySetting(userPrefs, user);
        SetKeySetting(shippedPrefs, shipped);
        const std::optional<ContentKey> loaded = LoadContentKey(userPrefs, shippedPrefs);
        // The expected text goes through ParseContentKey too, so the bytes are compared and not
        // the spelling of the digits.
        EXPECT_EQ(loaded, key ? ParseContentKey(*key) : std::nullopt);
    }
}

TEST(PackageKey, WithoutAKeySealedContentsAreRefusedAndNothingIsSealed)
{
    // This key is made on the spot, so the file can be sealed whatever the settings hold. The
    // second context is left without a key.
    const CQN_VeskContentContext keyed{ParseContentKey(std::string(64, '7'))}, keyless;
    const CQN_FilePath path = Temp("keyless.vesk");
    ASSERT_TRUE(WriteDigiFile(path, "DVESK", PackageSpec(DigiKind::Design, "Star", 5), keyed));
    CQN_VeskDigiDesign listing, opening;
    EXPECT_TRUE(listing.ReadFile(path, DigiReadMode::TagTable, &keyless)) << "the listing needs no key";
    EXPECT_FALSE(opening.ReadFile(path, DigiReadMode::Contents, &keyless));
    // With no key the writer gives nothing; it does not fall back to writing the contents in the
    // clear.
    EXPECT_FALSE(BuildDigiFile("DVESK", PackageSpec(DigiKind::Design, "Star", 5), keyless).has_value());
    for (const CQN_FilePath& shipped : ShippedBundles()) {
        ShippedBundle bundle;
        EXPECT_TRUE(ReadDigiBundle(bundle, shipped, DigiReadMode::TagTable, &keyless))
            << shipped.GetPathUtf8();
        // The same bundle object has just been listed successfully, so what fails here is opening
        // the contents and not finding or parsing the file.
        EXPECT_FALSE(ReadDigiBundle(bundle, shipped, DigiReadMode::Contents, &keyless))
            << shipped.GetPathUtf8();
    }
}

TEST(PackageKey, TheProgramsSettingsOpenTheShippedPackagesUnlessTheUserNamesAnotherKey)
{
    // Kept as a copy because the variable is changed further down and has to be put back to this
    // value.
    const std::string resources = std::getenv("VARDENO_RESOURCES");
    EXPECT_EQ(ShippedDefaultsFile(), std::filesystem::path(resources) / "defaults.conf");
    const auto opensShipped = [](const std::optional<ContentKey>& key) {
        const CQN_VeskContentContext context{key};
        bool all = true;
        for (const CQN_FilePath& shipped : ShippedBundles()) {
            ShippedBundle bundle;
            // The old result comes last in the chain, so the second bundle is read even when the
            // first has failed. The empty check has to come before front(), which needs at least
            // one item.
            all = ReadDigiBundle(bundle, shipped, DigiReadMode::Contents, &context) &&
                  !bundle.Items().empty() &&
                  !bundle.Items().front().package->GetContentsTag()->plain.empty() && all;
        }
        return all;
    };
    ASSERT_TRUE(LoadContentKey().has_value()) << "from the shipped defaults file";
    EXPECT_TRUE(opensShipped(LoadContentKey()));

    CQN_PrefsManager user;
    // This is the default settings store, which LoadContentKey() without arguments reads as well,
    // so the value has to be removed again before the next step.
    SetKeySetting(user, std::string(64, 'c'));
    EXPECT_EQ(LoadContentKey(), ParseContentKey(std::string(64, 'c')));
    // The text is a well-formed key, so it is used and fails to open the bundles. There is no
    // second try with the shipped key.
    EXPECT_FALSE(opensShipped(LoadContentKey()));
    SetKeySetting(user, std::nullopt);

    // a copy of the program without the defaults file has no key
    const std::string bare = TempFolder() + "/bare-resources";
    std::filesystem::create_directories(bare);
    ASSERT_EQ(setenv("VARDENO_RESOURCES", bare.c_str(), 1), 0);
    // The result is kept and checked only after the variable is back. A failing check in between
    // could otherwise leave the tests that follow without their resources.
    const std::optional<ContentKey> none = LoadContentKey();
    ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);
    EXPECT_EQ(none, std::nullopt);
    // The resources can be found again by now, so the bundles are there and it is the missing key
    // that keeps them closed.
    EXPECT_FALSE(opensShipped(none));
}

TEST(PackageKey, NoKeyIsWrittenIntoTheSources)
{
    // a key is 64 hexadecimal digits in a row
    const auto holdsKey = [](const std::string& text) {
        // Counts hexadecimal digits in a row and starts again at any other character: 40 digits, a
        // space and 24 more do not count as a key. The keys in these tests are built from repeated
        // digits, so their text holds no such run.
        std::size_t run = 0;
        for (const char c : text)
            if ((run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0) == 64)
                return true;
        return false;
    };
    ForEachSourceFile([&](const std::filesystem::path& file, const std::string& text) {
        EXPECT_FALSE(holdsKey(text)) << file;
    });
}
