#pragma once
/// The row types of the cutter catalogue. Brands, models and material lists
/// are constant tables: a variant that differs from another only in values is
/// a row, not a class. Code exists only for behaviour (axis maps, mark
/// transforms, speed scales, second holders, the few families with values of
/// their own), chosen by the enums below or by a maker function of the row.
///
/// A model row carries the class name of the model it describes and names the
/// row of its parent class. A brand row lists its models in list order, the
/// object each model index maps to, and its driver and presentation. See
/// docs/cutters.md for how to add a brand and a model.

#include "cutters/CutterTypes.h"
#include "cutters/DriverFactory.h"
#include "regmarks/MarkSetBase.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class CQN_VeskCutter;
class CQN_VeskCutterSettings;
struct BrandRow;
struct ModelRow;

/// A set of port records, by connection kind code (0 to 11).
struct PortSet
{
    std::uint32_t bits = 0;
    [[nodiscard]] constexpr bool Has(ConnKind kind) const { return (bits >> static_cast<int>(kind)) & 1u; }
};
constexpr PortSet Ports(std::initializer_list<ConnKind> kinds)
{
    PortSet set{};
    for (ConnKind k : kinds)
        set.bits |= 1u << static_cast<int>(k);
    return set;
}

/// The connection group of a model's reset (serial line and time-outs, ms).
/// Values left empty keep what the settings held.
struct CommRow
{
    std::uint32_t baud = 9600;
    std::uint32_t handshake = 4;
    std::optional<std::uint32_t> tcpPort{};
    std::optional<std::uint32_t> readTotalTimeout{};
    std::optional<std::uint32_t> writeTotalTimeout{};
    std::optional<std::uint32_t> readIntervalTimeout{};
    std::optional<std::uint32_t> readTotalMultiplier{};
    /// The two values after the time-outs: the write time-out per byte and
    /// the overlapped flag.
    std::optional<std::uint32_t> writeTotalMultiplier{};
    std::optional<bool> overlapped{};
    /// The three values at the end: the USB pipes to prefer and the
    /// spooler's one document per write.
    std::optional<std::uint32_t> preferredOutPipe{};
    std::optional<std::uint32_t> preferredInPipe{};
    std::optional<bool> documentPerWrite{};
    /// The data format without XON and XOFF characters (0 each).
    bool noXonXoff = false;
    /// Only the TCP port is written; line, handshake and format keep theirs.
    bool tcpPortOnly = false;
    /// Bluetooth LE: first and second service with characteristic.
    const char* bleService1 = nullptr;
    const char* bleCharacteristic1 = nullptr;
    const char* bleService2 = nullptr;
    const char* bleCharacteristic2 = nullptr;
};

/// What a model's ResetDefaults writes. The factory laser offset, the offered
/// connection kinds and the last kind are written on every call; each other
/// field is one group of the mask and is left alone when empty. The defaults
/// below are what most models write; a row says only where it differs.
struct ResetRow
{
    /// Use the base ResetDefaults of every group instead of this row.
    bool base = false;
    std::int32_t laserX = 0;              ///< every call; `lx` under LaserOffset
    std::int32_t laserY = 0;
    ConnBits kinds{ConnBit::Usb};         ///< every call
    ConnKind last = ConnKind::Usb;        ///< every call
    std::optional<std::int32_t> resolution = 1016;      ///< Resolution: uid, uix, uiy
    /// Resolution: steps per inch of x and y where they differ from `uid`.
    std::optional<std::int32_t> resolutionX{};
    std::optional<std::int32_t> resolutionY{};
    bool originOffset = true;                            ///< OriginOffset: box, boy 0
    std::optional<std::int32_t> cbw = 28;               ///< Compensation
    std::optional<std::int32_t> cma = 33;
    std::optional<bool> softSpeed{};                       ///< CutOptions: `use_softsp` only
    std::optional<std::int32_t> cutMode = 0;            ///< CutMode
    std::optional<std::int32_t> regMark = 1;            ///< RegMarks: `p2c_regmark`
    std::optional<std::int32_t> curveResolution{};        ///< CurveResolution
    std::optional<std::int32_t> secondToolX{};            ///< SecondTool: rtox, rtoy
    std::optional<std::int32_t> secondToolY{};
    PortSet ports{};                                       ///< Ports: emptied and given their kind
    /// Ports: the saga arms server record's address ("host:port"), when the
    /// model talks to a server on the local machine.
    const char* sagaServer = nullptr;
    std::optional<std::int32_t> commandLanguage{};         ///< CommandLanguage: `cmd_lang`
    /// Written on every call into the runtime word before `use_softsp`.
    std::optional<std::uint32_t> runtimeWordC{};
    /// The mask is ignored: every group is reset on every call.
    bool allGroups = false;
    /// The mark set (by row order) that gets its own defaults again on every call.
    std::optional<std::int32_t> markDefaults{};
    std::optional<CommRow> comm = CommRow{};             ///< Connection
};

/// One mark set a model owns, with the values its constructor writes.
struct MarkSetRow
{
    MarkSetKind kind = MarkSetKind::Plain;
    std::optional<std::int32_t> layout{};
    /// A layout set again after the set's own defaults.
    std::optional<std::int32_t> layoutAfterDefaults{};
    std::optional<std::int32_t> scanKind{};
    std::optional<double> defaultThickness{};
    std::optional<double> thicknessMin{};
    std::optional<double> thicknessMax{};
    /// Scan flags to clear and to set (bit i is scan flag i).
    std::uint32_t clearFlags = 0;
    std::uint32_t setFlags = 0;
    std::optional<double> defaultSize{};   ///< millimetres
    std::optional<double> defaultMargin{}; ///< inches
    /// The bar code the set prints: 1 Code 39, 2 the digit code.
    std::optional<std::int32_t> barcodeKind{};
    /// The two distances of the bar-code sets (inches).
    std::optional<std::array<double, 2>> barcodeDistances{};
    /// The set keeps what its own constructor gave it: its defaults are not
    /// applied when the model is built.
    bool constructorValues = false;
};

/// Which blade preset a built-in material preset names as its holder.
enum class MaterialHolder : std::int32_t {
    None,
    DefaultDraw, ///< the blade manager's default draw preset, else its custom draw preset
    CustomDraw,  ///< the blade manager's custom draw preset
};

/// One built-in material preset. Extras (second pressure, up speed) are set
/// after the preset was added, so a preset added as current gives the custom
/// preset its values without them.
struct MaterialRow
{
    const char* name;
    std::int32_t speed;
    std::int32_t pressure;
    PresetType type = PresetType::Cut;
    bool current = false;
    std::optional<std::int32_t> secondPressure{};
    std::optional<std::int32_t> upSpeed{};
    /// The blade preset the material names as its holder.
    MaterialHolder holder = MaterialHolder::None;
    /// Passes (`mc`) with its present flag.
    std::optional<std::int32_t> passes{};
    /// Plunge and lift speed (`plsp`, `lfsp`, one value), start and end
    /// depth (`szd`, `ezd`) of machines whose tool moves up and down.
    std::optional<std::int32_t> plungeLiftSpeed{};
    std::optional<std::int32_t> startDepth{};
    std::optional<std::int32_t> endDepth{};
};

/// One built-in blade preset, added in order.
struct BladeRow
{
    const char* name;
    std::uint32_t flags; ///< BladeFlag bits: which values the preset carries
    std::int32_t offset;
    std::int32_t overcut;
    PresetType type = PresetType::Cut;
    bool current = false;
};

/// Options a model constructor sets (bool members of the settings).
enum class ModelOption : std::uint32_t {
    SecondPressure = 0x1,     ///< `has_second_pressure`
    UpSpeed = 0x2,            ///< `has_up_speed`
    P2cDialog = 0x4,          ///< `p2c_dialog_option`
    JobsPerHolder = 0x8,      ///< `jobs_per_holder`
    AllowNegative = 0x10,     ///< `allow_negative`
    AdvanceRewind = 0x20,     ///< `advance_rewind_allowed`
    RelativeMoves = 0x40,     ///< `relative_moves`
    OptionA = 0x80,           ///< `model_option_a`
    OptionB = 0x100,          ///< `model_option_b`
    NoBladeValues = 0x200,    ///< `show_blade_values` off
    NoUserBladePresets = 0x400, ///< `list_user_blade_presets` off
    OriginByLaser = 0x800,    ///< `origin_by_laser`
    NoCarrier = 0x1000,       ///< `use_carrier` off
    SecondHolderPresets = 0x2000, ///< holder 2 has its own view of the presets
    FlexCut = 0x4000,         ///< offers the FlexCut cut style (7) beside the base list
};
using ModelOptions = BitWord<ModelOption>;
constexpr ModelOptions operator|(ModelOption a, ModelOption b) { return ModelOptions(a) | ModelOptions(b); }

/// The values a model class constructor writes. Words are OR-ed into the
/// base's (0 after construction); empty values keep the base defaults.
struct ModelValues
{
    std::uint32_t modelFlags = 0;
    std::int32_t modelFlags2 = 0;
    std::uint32_t featuresA = 0;
    std::uint32_t featuresB = 0;
    std::uint32_t modelBits = 0;
    std::optional<CommandLanguage> commandLanguage{};
    std::int32_t holders = 1;
    std::int32_t toolNumbers = 0;
    std::optional<std::int32_t> bladeOffset{};
    std::optional<std::int32_t> overcut{};
    std::optional<std::int32_t> cutSpeed{};
    std::optional<std::int32_t> cutPressure{};
    std::optional<std::int32_t> secondPressure{};
    std::optional<std::int32_t> penSpeed{};
    std::optional<std::int32_t> penPressure{};
    std::int32_t markReadFlags = 0;
    ModelOptions options{};
    std::optional<std::int32_t> surfaceHeight{}; ///< `tlsh`
    std::optional<std::int32_t> pages{};
    /// Blade depth (`bd`) of new cut tool records.
    std::optional<std::int32_t> cutToolBladeDepth{};
    /// The blade preset manager's attribute mask (BladeFlag bits), given to
    /// its custom presets too.
    std::optional<std::uint32_t> bladeFlags{};
    /// MaterialFlag bits cleared from and set in the material preset
    /// manager's attribute mask (and its custom presets'), in that order.
    std::uint32_t materialFlagsClear = 0;
    std::uint32_t materialFlagsSet = 0;
};

/// How a model builds its machine material presets.
enum class MaterialBuild : std::int32_t {
    Own,          ///< its own manager and a second holder's, with the default values applied (the base)
    BothHolders,  ///< its own manager, then the second holder's
    TableOnly,    ///< the row's table into its own manager, nothing applied
};

/// Makes the object of a model row whose class has behaviour of its own.
using ModelMaker = std::unique_ptr<CQN_VeskCutterSettings> (*)(CQN_VeskCutter& brand, const ModelRow& row,
                                                               const char* key);

/// One model class of the catalogue.
struct ModelRow
{
    const char* className;
    /// The row of the class this one derives from (null for the settings
    /// base and the HPGL family base).
    const ModelRow* parent = nullptr;
    /// The key the class constructor fixes; null when the brand passes it.
    const char* key = nullptr;
    /// The class derives from the HPGL family base.
    bool hpgl = true;
    ModelValues values{};
    ResetRow reset{};
    std::span<const MarkSetRow> markSets{};
    /// Which of the mark sets GetRegMarks answers.
    std::int32_t returnedMarkSet = 0;
    /// A mark layout (`p2c_regmark`) for which GetRegMarks answers the set
    /// after the returned one.
    std::optional<std::int32_t> secondSetLayout{};
    /// The model keeps its mark set for its brand: the brand answers it
    /// (GetModelRegMarks), the model's own GetRegMarks answers none. The
    /// model's settings in the preference file still carry that set.
    bool marksForBrand = false;
    MarkReading marks = MarkReading::None;
    FamilyCode family = FamilyCode::StepY;
    /// Built-in material presets instead of the base "Cut" and "Pen".
    std::span<const MaterialRow> materials{};
    MaterialBuild materialBuild = MaterialBuild::Own;
    /// Built-in blade presets instead of the base "Blade" and "Pen".
    std::span<const BladeRow> blades{};
    /// The blade presets are set up for both tool holders; the second holder
    /// shares the one list and starts on the same current and default presets.
    bool bladesBothHolders = false;
    /// Names of the tool holders (two-holder models), in holder order.
    std::span<const char* const> holderNames{};
    /// The class for models with behaviour of their own; null for a plain row.
    ModelMaker make = nullptr;
    /// A value such a class reads from its row (a quality list, a family's
    /// choice of tables); 0 for the others.
    std::int32_t variant = 0;
    /// `GetDisplayName`, when the model has one.
    const char* displayName = nullptr;
    /// `IsSpecialModel`.
    bool special = false;
};

/// How a brand maps output points (FlipPoint) and x units.
enum class AxisMap : std::int32_t {
    Base,            ///< x mirrored about the page width; turned pages swap
    Craftwell,       ///< x units inverted; turned pages map to (y - H, -x)
    Graphtec,        ///< (y, W - x); turned (H - x, W - y), both on x steps and y steps
    Roland,          ///< (H - y, W - x); turned (x, W - y); none for origin corner 0
    QuarterTurn,     ///< (H - y, x); turned pages unchanged
    DorskOrbel,      ///< (x, H - y); turned (y, x)
    Pazzles,         ///< (12 inches - x, y); turned 90 (y, x); turned -90 unchanged
    PazzlesVue,      ///< (H - x, y); turned (y, x)
    Siser,           ///< (W - x, H - y); turned (W - y, x)
    Harnel,          ///< the base map, or with the model's axis flag (H - y, x); turned (y, x)
    Janome,          ///< by origin corner: bottom left (2) or top left
    KnkForce,        ///< (y, W - x); turned (H - x, W - y), both on y steps and x steps
};

/// How a brand maps a design point through the measured marks.
enum class MarkTransform : std::int32_t {
    Base,        ///< the correction's scale, rotation and shift
    Perspective, ///< the four laid-out onto the four found marks
    PointSets,   ///< the scan's set A onto its set B
    Vimmer,      ///< shift (millimetres), then rotation by minus the angle, then scale
};

/// One model object a brand builds.
struct ModelEntry
{
    const ModelRow* row;
    /// The key the brand passes; null for a class that fixes its own.
    const char* key = nullptr;
    /// The text the brand's model list shows, when not the key.
    const char* shown = nullptr;
    /// Listed models join the brand's model list, in entry order.
    bool listed = true;
    /// An unlisted model that the brand resets once with every group.
    bool resetByBrand = false;
    /// Per-model brand answers, for the brands that decide by model.
    std::optional<std::uint32_t> brandId{};
    std::optional<std::int32_t> driverModel{};
    std::optional<DriverKind> driver{};
    std::optional<std::int32_t> originCorner{};
    std::optional<std::int32_t> markSensorKind{};
    std::optional<std::int32_t> speedLow{};
    std::optional<std::int32_t> speedHigh{};
    std::optional<std::int32_t> forceLow{};
    std::optional<std::int32_t> forceHigh{};
    /// `GetBrandOptionB` while this model is current.
    bool optionB = false;
    /// The point map while this model is current, when not the brand's.
    std::optional<AxisMap> axes{};
    /// The mark transform while this model is current, when not the brand's.
    std::optional<MarkTransform> markTransform{};
    /// The answers above hold only at this model's own index: an index
    /// outside the list that falls back to this model takes the brand's.
    bool answersAtOwnIndexOnly = false;
    /// The text the model's preset file names are formed from, when not its key.
    const char* presetFiles = nullptr;
};

/// A USB vendor and product id.
struct UsbPair
{
    std::uint32_t vendor;
    std::uint32_t product;
};

/// How a brand turns speed steps into values.
enum class SpeedScale : std::int32_t {
    Identity,
    BlackCat, ///< millimetres per second by model (Cougar, Lynx, Cougar Plus and Pro)
    Times50,  ///< millimetres per second, 50 to the step
    FivePerStep, ///< step + 1 below 10, then 5 mm/s per step (15 at step 10)
    Houston,  ///< 50 for step 1, then 100 per step above the first
    Knk,      ///< by KNK model: 50 to the step, or the MaxxAir's scale
};

/// The speed and force ranges a brand gives a model index.
struct IndexRanges
{
    std::int32_t index;
    StepRange speed;
    StepRange force;
};

/// How a brand finds a model by name.
enum class NameLookup : std::int32_t {
    Key,        ///< the model keys (the base)
    Shown,      ///< the shown names only; false for any other name
    KeyOrShown, ///< either spelling
    None,       ///< no name selects: the brand has one fixed model
    StartIndex, ///< every name selects the brand's start index
};



/// One brand class of the catalogue.
struct BrandRow
{
    const char* className;
    std::uint32_t id;
    /// The stored company name: names the preference file.
    const char* company;
    /// What GetCompanyName answers, when not the stored name.
    const char* shownCompany = nullptr;
    const char* key;
    std::int32_t deviceType = 0;
    /// 0 to 3; -1 decides by the current model's entry, -2 by the current
    /// model's axis flag (0 when set, else 3).
    std::int32_t originCorner = 3;
    /// How the machine's mark sensor finds the marks (`GetMarkSensorKind`).
    std::int32_t markSensorKind = 3;
    DriverKind driver;
    /// Models in build order; the listed ones in list order.
    std::span<const ModelEntry> models{};
    /// Entry answered for each model index; empty: the listed entry at the
    /// index. Indexes past the map answer the fallback entry.
    std::span<const std::int32_t> currentMap{};
    std::int32_t fallback = 0;
    std::int32_t startIndex = 0;
    /// Brands that always work on one index of a family's tables: choosing a
    /// model or an index keeps it, GetModelIndex answers 0 (the one list
    /// entry) and the driver is given the fixed index.
    std::optional<std::int32_t> fixedIndex{};
    StepRange speed{1, 10};
    StepRange force{1, 10};
    /// Ranges by model index, before the entries' and the brand's own.
    std::span<const IndexRanges> indexRanges{};
    /// FormatSpeed and FormatForce show the value times these.
    std::int32_t speedTextScale = 1;
    std::int32_t forceTextScale = 1;
    /// ForceStepToValue multiplies by this, ForceValueToStep divides.
    std::int32_t forceValueScale = 1;
    /// FormatForce shows the value as tenths with one decimal.
    bool forceTenths = false;
    /// Formats of FormatSpeed and FormatForce, of the step's value
    /// (SpeedStepToValue, ForceStepToValue).
    const char* speedFormat = "%d";
    const char* forceFormat = "%d";
    /// FormatSpeed shows the step itself rather than its value.
    bool speedFormatOfStep = false;
    SpeedScale speedScale = SpeedScale::Identity;
    NameLookup nameLookup = NameLookup::Key;
    /// The names the model list shows and the shown-name lookup uses, by
    /// model index, where they are not one per listed model.
    std::span<const char* const> shownNames{};
    /// The names by model index that select a model and that GetModelName
    /// answers, where they are not the shown ones.
    std::span<const char* const> indexNames{};
    /// The index SetModelIndex stores when it is given 0.
    std::int32_t indexZeroMeans = 0;
    /// GetModelName answers the shown name instead of the key.
    bool modelNameShown = false;
    /// The name list stays empty: the model is found by its key alone and
    /// GetModelName answers the empty text.
    bool noNameList = false;
    AxisMap axes = AxisMap::Base;
    MarkTransform markTransform = MarkTransform::Base;
    /// GetUsbIds pairs; empty gives the base pair.
    std::span<const UsbPair> usbIds{};
    /// CreateUsbIdList pairs; empty gives no list.
    std::span<const UsbPair> usbIdList{};
    double margins[4] = {0, 0, 0, 0}; ///< left, right, top, bottom, inches
    bool optionA = false;
    bool optionB = false;
    /// The brand's models put all cut objects of a holder into one job
    /// (`single_cut_job` of each model).
    bool singleCutJob = false;
};

/// Every brand row of the catalogue, in no particular order; the catalogue
/// build finds them by class name.
std::span<const BrandRow* const> AllBrandRows();
/// The brand classes an installation offers, in construction order (the
/// whole catalogue for the standard installation).
std::span<const std::string_view> CatalogueConstructionOrder(int installationValue);
/// The text the entry's preset file names are formed from: its own preset
/// file text, else its key.
std::string_view PresetFilesText(const ModelEntry& entry);
/// The brand that keeps the preset files of the entry's text where models of
/// several brands form their file names from that text: the first of them in
/// the catalogue's construction order. Null where no other brand shares it.
const BrandRow* SharedPresetFilesKeeper(const ModelEntry& entry);
/// Every brand whose models form preset file names from the entry's text,
/// the keeper first; empty where no other brand shares it.
std::span<const BrandRow* const> SharedPresetFilesBrands(const ModelEntry& entry);
