#pragma once
/// The driver of every Silhouette machine: one engine that speaks the
/// family's GP-GL dialect (short ASCII commands each ended by ETX, positions
/// in steps of 1/508 inch with y before x, two-byte status queries), with
/// the switches in which the generations differ held in one row per driver
/// class: curves as point runs or as Bezier commands, tool changes during
/// the cut, the job header, the after-cut feed, cut to file, the mark scan
/// and the jog commands.
///
/// A cut gathers every chained job into one Silhouette command list, collects
/// the whole cut as text in a command buffer and writes it through the
/// embedded connection holder in chunks. The driver also serves the device
/// dialogs: connect, test connection, test shape, continuous jog, park and
/// the registration-mark scan with the machine's optical sensor.
///
/// Owned like every driver by whoever asked the brand for it; used by one
/// thread at a time. Every pause and every wait goes through the clock.
#include "cutters/DriverFactory.h"
#include "drivers/Device.h"
#include "foundation/geometry/Point.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CQN_AtomicFileWriter;
class CQN_TransportFactory;
class CQN_VeskSilhouetteCommandBuilder;
struct CQN_VeskUsbFinderRow;

/// The job header a driver class writes.
enum class SilhouetteHeader {
    Sd,       ///< "FC", "TB99", "FM1", "TB50,0", "FO", "&100,100,100", area by model, force, speed
    Portrait, ///< "FN0" first, "\30,0" area, and the carrier sheet's plain offset
    Cameo3,   ///< carrier sheet "TG2"/"TG0", "FN0", area with "J1"
    Cameo4,   ///< the carrier sheet's mat-size code
    Cameo5,   ///< the mat-size code and an origin of its own; written at once
};

/// The registration-mark scan a driver class runs.
enum class SilhouetteScan {
    Sd,     ///< "TB23," from the first mark
    Cameo,  ///< "TB23," with retries at other start points; "TB123," on device variant 2
    Cameo3, ///< "TB123," in three writes
    Cameo5, ///< "TB123," with "TR0,1" and "APS3,0"
    Curio,  ///< "TB23," written in one piece
};

/// How a driver class changes tool holders during the cut.
enum class SilhouetteTools {
    None,          ///< tool data records write nothing
    WithDepth,     ///< "J%d", the tool parameters, and the automatic blade depth once per cut
    WithoutDepth,  ///< "J%d" and the tool parameters only
};

/// The switches of one driver class.
struct SilhouetteRow
{
    const char* className;
    DriverKind kind;
    const CQN_VeskUsbFinderRow* holder;
    /// The per-cut log's file name; null keeps no log.
    const char* logName;
    SilhouetteHeader header;
    SilhouetteScan scan;
    SilhouetteTools tools = SilhouetteTools::None;
    /// Curves go out as "BZ0"/"BZ1" commands, else as runs of their points.
    bool bezier = false;
    /// The job ends with the model's after-cut feed before the trailer.
    bool afterCut = true;
    /// The jog commands are followed by a status query and "FG".
    bool jogPolls = true;
    /// Writes over Bluetooth go in pieces of 128 bytes.
    bool bluetoothPieces = false;
    /// Speed and force come from the model's holder-0 cut tool data before the
    /// commands are built, else from the builder's first tool data after.
    bool speedFromHolder = false;
    /// A cut-to-file path writes a ".plt" file and no machine is searched.
    bool cutToFile = false;
    /// Print-and-cut mode counts as marks active.
    bool printAndCutIsMarks = false;
    /// Negative positions of moves and lines are raised to 0 and the extent
    /// of sent positions is kept.
    bool clampsNegative = false;
    /// The cut asks CanStartCut before it sends.
    bool checksCanStart = true;
    /// The test shape is a small triangle, not speed and force alone.
    bool triangleTestShape = false;
    /// LaserOff parks the head at 0, 0 with the trailer.
    bool parks = false;
    /// The trailer is "J0", "FN0", "TB50,0" instead of the "&1,1,1" form.
    bool shortTrailer = false;
    /// Positions without marks get the plain offset the Portrait header sets.
    bool plainOffset = false;
};

/// The rows of every Silhouette driver class.
[[nodiscard]] std::span<const SilhouetteRow> SilhouetteRows();
/// The row of a driver kind, or null when the kind is not a Silhouette one.
[[nodiscard]] const SilhouetteRow* FindSilhouetteRow(DriverKind kind);

class CQN_VeskDeviceSilhouette : public CQN_VeskDevice
{
public:
    /// The holder is made with the factory, for the row's finder.
    CQN_VeskDeviceSilhouette(const SilhouetteRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                             CQN_TransportFactory& transports);
    ~CQN_VeskDeviceSilhouette() override;

    [[nodiscard]] const SilhouetteRow& Row() const { return row_; }

    // --- the base operations ----------------------------------------------------
    bool Release() override;
    [[nodiscard]] bool FindDevice() override;
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    [[nodiscard]] bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    [[nodiscard]] bool TestConnection() override;
    /// The test-cut pane's flow: connects when needed, takes speed and force
    /// of the holder-0 cut tool data, cuts the test shape and closes again.
    [[nodiscard]] bool TestCut() override;
    /// The jog pads move the head until StopJog.
    bool StartJogLeft() override { return BeginJogLeft(); }
    bool StartJogRight() override { return BeginJogRight(); }
    bool StartJogUp() override { return BeginJogUp(); }
    bool StartJogDown() override { return BeginJogDown(); }
    bool StopJog() override;
    /// The park of the print-and-cut dialog when the user cancels it (the
    /// models that have one): a move to 0, 0 and the trailer.
    bool LaserOff(std::int32_t value) override;

    // --- the connection -----------------------------------------------------------
    /// Opens the holder's transport with the model's line settings.
    [[nodiscard]] bool OpenPort();
    bool ClosePort();
    /// Writes in chunks; a short write is tolerated six times, the seventh
    /// fails the call. True when every byte was written.
    [[nodiscard]] bool WriteBytes(std::string_view bytes, std::uint32_t& written);
    [[nodiscard]] bool ReadBytes(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& read);

    // --- machine operations of the device dialogs ------------------------------------
    /// The test shape at the stored speed and force; only when connected.
    /// True when it was written.
    bool CutTestShape();
    /// The head moves until StopJog; each call counts one jog.
    bool BeginJogLeft();
    bool BeginJogRight();
    bool BeginJogUp();
    bool BeginJogDown();
    void SetSpeed(std::int32_t value) { speed = value; }
    void SetForce(std::int32_t value) { force = value; }
    /// Scans the registration marks with the sensor. Flags: bit 0 the user
    /// has placed the head on the first mark; bit 1 retry at other start
    /// points; bit 2 a later try. True when the marks were found.
    [[nodiscard]] bool ScanRegMarks(std::int32_t flags);
    /// Polls until the machine reports ready; false when it never does.
    [[nodiscard]] bool WaitUntilReady();
    /// Polls for the answer of a mark scan; true when the marks were found.
    [[nodiscard]] bool WaitScanResult();
    /// Writes the whole buffer and waits for the machine to finish it.
    [[nodiscard]] bool SendBufferAndWait();
    /// One status query: true only for the two bytes "0" ETX.
    [[nodiscard]] bool IsReady();
    /// How often the head has been jogged in the driver's life; the
    /// print-and-cut dialog reads whether the user placed it.
    [[nodiscard]] std::int32_t JogCount() const { return jogCount_; }

    // --- the text -------------------------------------------------------------------
    void WriteJobHeader();
    void WriteJobTrailer();
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    /// A cubic from the four points, mapped like positions.
    void CurveTo(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3);
    /// Writes the whole buffer and empties it; a failed write fails the cut.
    void SendBuffer();
    void AppendText(std::string_view text);
    /// The commands waiting in the buffer.
    [[nodiscard]] const std::string& Buffer() const { return buffer_; }

    // --- geometry of the cut, in steps ---------------------------------------------------
    std::int32_t matWidth = 0, matHeight = 0;
    std::int32_t markOriginX = 0, markOriginY = 0;
    std::int32_t markAreaWidth = 0, markAreaHeight = 0;
    bool marksActive = false;
    std::int32_t plainOffsetX = 0, plainOffsetY = 0;

protected:
    [[nodiscard]] bool IsWritingToFile() const override { return file_ != nullptr; }

private:
    CQN_VeskDeviceSilhouette(const SilhouetteRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                             std::unique_ptr<CQN_VeskUsb_Base> holder);

    [[nodiscard]] bool SendCommands() override;
    void BuildCommands();
    void FinishJob();
    void SelectToolData(CQN_VeskCutterSettingsToolData* tool);
    void SendToolParameters(CQN_VeskCutterSettingsToolData* tool);
    /// Mat size, mark origin and area from the document and the mark set.
    void ComputeGeometry(const CQN_VeskRegMarksBase& marks);
    void SpeedForceFromHolderZero();
    void SetUpLog();
    /// "FC0" for a drawing tool of a cut with a document, else "FC18".
    [[nodiscard]] std::string_view ToolModeText(const CQN_VeskCutterSettingsToolData* tool) const;
    [[nodiscard]] const CQN_VeskCutterSettingsToolData* FirstToolData() const;
    /// The position text of a point: marks, offsets, and the clamping of the
    /// models that clamp.
    void Map(double x, double y, bool clamp, std::int32_t& outX, std::int32_t& outY);
    void AppendPoint(std::string_view prefix, std::int32_t first, std::int32_t second, std::string_view suffix);
    [[nodiscard]] bool OpenOutputFile();
    void AppendCuttingArea();
    void AppendMatCode();
    void ScanRegMarksAt(std::int32_t flags);
    [[nodiscard]] bool ScanCameo(std::int32_t flags);
    [[nodiscard]] bool WaitScanResultAt();
    /// The counts of a scan answer as it arrives.
    struct ScanAnswer
    {
        int zeros = 0, ones = 0;
        bool space = false;
    };
    /// Takes one byte of the answer (and the size of the read it came in);
    /// a value ends the wait with that result.
    using ScanByte = std::function<std::optional<bool>(std::uint8_t byte, std::uint32_t count, ScanAnswer& answer)>;
    /// Queries and reads until the handler decides, within the waits' limits.
    [[nodiscard]] bool AwaitScanAnswer(const ScanByte& onByte);
    /// Sends a status query; false when the link failed.
    [[nodiscard]] bool Query();
    /// Writes a direct command (jog, stop, test shape); false when it failed.
    bool WriteDirect(std::string_view bytes);
    void Fail();

    const SilhouetteRow& row_;
    std::string buffer_;
    std::int32_t jogCount_ = 0;
    std::int32_t pointCount_ = 0;
    std::int32_t curveCount_ = 0;
    bool bladeDepthSent_ = false;
    /// A write failed or the machine stopped taking bytes: the cut fails.
    bool writeFailed_ = false;
    std::unique_ptr<CQN_AtomicFileWriter> file_;
    CQN_VeskSilhouetteCommandBuilder* silhouetteBuilder_ = nullptr;
};
