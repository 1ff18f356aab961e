#pragma once
/// Stored codes and bit words of the cutter catalogue. Every value here is
/// written to model files, preset files or settings, or compared by drivers and
/// dialogs, so each keeps its number and gets a name.

#include <cstdint>
#include <type_traits>

/// A set of bits of one enum, for the feature words and masks of the catalogue.
template <class E>
class BitWord
{
public:
    using Raw = std::underlying_type_t<E>;
    constexpr BitWord() = default;
    constexpr BitWord(E bit) : bits_(static_cast<Raw>(bit)) {} // NOLINT(google-explicit-constructor)
    constexpr explicit BitWord(Raw bits) : bits_(bits) {}

    [[nodiscard]] constexpr bool Has(E bit) const { return (bits_ & static_cast<Raw>(bit)) != 0; }
    [[nodiscard]] constexpr Raw Bits() const { return bits_; }
    constexpr BitWord& operator|=(BitWord other)
    {
        bits_ |= other.bits_;
        return *this;
    }
    friend constexpr BitWord operator|(BitWord a, BitWord b) { return BitWord(static_cast<Raw>(a.bits_ | b.bits_)); }
    friend constexpr bool operator==(BitWord a, BitWord b) { return a.bits_ == b.bits_; }

private:
    Raw bits_ = 0;
};

/// Control groups of the cutter setup dialog (`model_flags`). The bits without
/// a control of their own are set by some models and stored as given.
enum class ModelFlag : std::uint32_t {
    Bit0 = 0x1,
    Baud = 0x2,
    RegMarkSize = 0x4,
    RegMarkType = 0x8,
    CommandLanguage = 0x10,
    Bit5 = 0x20,
    BladeOffset = 0x40,
    Overcut = 0x80,
    BladeOriginOffset = 0x100,
    CurveResolution = 0x200,
    CommunicationSpeed = 0x400,
    Bit11 = 0x800,
    ScoringPressure = 0x1000,
    LaserPreviewSpeed = 0x2000,
    SimplifiedSpeed = 0x4000,
    JogDistance = 0x8000,
    ConstantMoveSpeed = 0x10000,
    Bit17 = 0x20000,
    Bit18 = 0x40000,
    SegmentMarksX = 0x80000,
    Bit20 = 0x100000,
    StepSize = 0x200000,
    ToolOffset = 0x400000,
    ConfirmOrigin = 0x800000,
    UpdateFirmware = 0x1000000,
    Sensitivity = 0x2000000,
    SegmentMarksY = 0x4000000,
    SegmentMarksBoth = 0x8000000,
    SurfaceHeight = 0x10000000,
    Barcode = 0x20000000,
    MarkMargins = 0x40000000,
    Bit31 = 0x80000000,
};
using ModelFlags = BitWord<ModelFlag>;

/// Controls of the cut dialog and the cut settings panes (`feature_flags_a`).
/// Bits named Group... choose further groups of the cut settings pane; the
/// Bit... entries are set by models and tested by no dialog.
enum class FeatureA : std::uint32_t {
    PreviewVariant = 0x1,
    Bit1 = 0x2,
    Bit2 = 0x4,
    Bit3 = 0x8,
    BladePresetChooser = 0x10,
    PassCount = 0x20,
    ExtendedSection = 0x40,
    Bit7 = 0x80,
    Group8 = 0x100,
    Group9 = 0x200,
    Group10 = 0x400,
    Group11 = 0x800,
    SoftwareSpeed = 0x1000,
    PrintAndCut = 0x2000,
    Bit14 = 0x4000,
    Group15 = 0x8000,
    AfterCut = 0x10000,
    CutSelection = 0x20000,
    Bit18 = 0x40000,
    ConnectionKind = 0x80000,
    Group20 = 0x100000,
    SaveToFile = 0x200000,
    Group22 = 0x400000,
    Group23 = 0x800000,
    Group24 = 0x1000000,
    MaterialOptionPair = 0x2000000,
    MaterialStepper = 0x4000000,
    Bit27 = 0x8000000,
    Mirror = 0x10000000,
    SetOrigin = 0x20000000,
    Bit30 = 0x40000000,
    Bit31 = 0x80000000,
};
using FeaturesA = BitWord<FeatureA>;

/// Further controls of the cut settings panes (`feature_flags_b`).
enum class FeatureB : std::uint32_t {
    StartDepthList = 0x1,
    PlungeSpeedList = 0x2,
    UpSpeedList = 0x4,
    CutSpeedList = 0x8,
    Pages = 0x10,
    UpSpeedSlider = 0x20,
    LaserCalibration = 0x40, ///< the automatic print-and-cut dialog offers "Calibrate Laser..."
    HideCut = 0x80,
    Group8 = 0x100,
    SecondPressure = 0x200,
    BladeMover = 0x400,
    AreaTest = 0x800,
    CarrierSheet = 0x1000,
};
using FeaturesB = BitWord<FeatureB>;

/// Connection kinds: the codes of port records and of `last_kind`.
enum class ConnKind : std::int32_t {
    Usb = 0,
    Serial = 1,
    Bluetooth = 2,
    Parallel = 3,
    Printer = 4,
    LocalNetwork = 5,
    AirPrint = 6,
    Tcp = 7,
    BluetoothLE = 8,
    File = 9,
    SagaArmsServer = 10,
    UsbR = 11,
};

/// The kinds a model offers (`connection_kinds`).
enum class ConnBit : std::uint32_t {
    Usb = 0x1,
    Serial = 0x2,
    Parallel = 0x4,
    Bluetooth = 0x8,
    LocalNetwork = 0x10,
    Tcp = 0x20,
    Printer = 0x40,
    AirPrint = 0x80,
    BluetoothLE = 0x100,
    File = 0x200,
    SagaArmsServer = 0x400,
};
using ConnBits = BitWord<ConnBit>;
constexpr ConnBits operator|(ConnBit a, ConnBit b) { return ConnBits(a) | ConnBits(b); }

/// Groups of `CQN_VeskCutterSettings::ResetDefaults`.
enum class ResetGroup : std::uint32_t {
    Resolution = 0x1,
    Compensation = 0x2,
    RegMarks = 0x4,
    OriginOffset = 0x8,
    LaserOffset = 0x10,
    Scoring = 0x20,
    Preview = 0x40,
    Connection = 0x80,
    Ports = 0x100,
    CutMode = 0x200,
    ModelExtra = 0x400,
    CurveResolution = 0x800,
    CutOptions = 0x1000,
    CommandLanguage = 0x2000,
    CommSpeed = 0x4000,
    SimpleSpeed = 0x8000,
    Jog = 0x10000,
    MoveSpeed = 0x20000,
    SecondTool = 0x40000,
};
constexpr std::uint32_t kResetAll = 0xFFFFF;

/// Where a job is placed (`cutmode`).
enum class CutMode : std::int32_t { Wysiwyg = 0, Origin = 1, Center = 2 };
/// Action after the job (`aftercut`).
enum class AfterCut : std::int32_t { Nothing = 0, Rewind = 1, Advance = 2, AdvanceRewind = 3, AdvanceCutoff = 4 };
/// Command language (`cmd_lang`).
enum class CommandLanguage : std::int32_t { Custom = 0, Hpgl = 1, Dmpl = 2, Gpgl = 3 };
/// Curve resolution (`crv_res`).
enum class CurveResolution : std::int32_t { Low = 0, Normal = 1, High = 2 };
/// Communication speed (`comm_sp`).
enum class CommSpeed : std::int32_t { Slow = 0, Medium = 1, Fast = 2 };

/// How the marks of a model are found (`GetRegMarkKind`).
enum class MarkReading : std::int32_t { None = 0, ByHand = 1, BySensor = 2 };

/// Copy stepping of the HPGL family (`GetFamilyCode`).
enum class FamilyCode : std::int32_t { None = 0, StepX = 2, StepY = 4 };

/// Kinds of preset (blade and material presets alike).
enum class PresetType : std::int32_t { Cut = 0, Draw = 1 };

/// A lowest and highest value a user may pick (speed or force steps).
struct StepRange
{
    int low = 1;
    int high = 10;
};

/// Mask bits of `CQN_VeskCutterSettings::mark_read_flags`.
constexpr std::int32_t kMarkReadBeforeJob = 0x1;
