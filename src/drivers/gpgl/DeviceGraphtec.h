#pragma once
/// The driver of the Graphtec cutters and of every model built on their
/// settings. It speaks one of three text dialects, read from the model's
/// command language at each use: HPGL (commands ended by ";", every move
/// written at once), GP-GL with status (commands ended by ETX, the escape
/// sequence ESC ".C10:" and status polling), or plain GP-GL (commands ended by
/// ETX, draw points chained). The whole job waits in one text buffer in both
/// GP-GL dialects and goes out with the final flush.
///
/// It also serves the device dialogs: the registration-mark reading with the
/// machine's sensor, jogs, the immediate speed and force commands, the
/// connection test and the origin of a print-and-cut job. Embeds its
/// connection holder; owned like every driver by whoever asked the brand.
#include "drivers/Device.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CQN_AtomicFileWriter;
class CQN_TransportFactory;

/// The command text a Graphtec model speaks.
enum class GraphtecDialect { Hpgl, Gpgl, GpglStatus };

class CQN_VeskDeviceGraphtec : public CQN_VeskDevice
{
public:
    CQN_VeskDeviceGraphtec(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports);
    ~CQN_VeskDeviceGraphtec() override;

    bool Release() override;
    [[nodiscard]] bool FindDevice() override;
    [[nodiscard]] bool Connect(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    [[nodiscard]] bool Cut(const CQN_VeskCutContext& context, CQN_VeskProgress* progress) override;
    /// The mark-reading sequence; the set is the model's own.
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;
    /// Left moves the head half an inch by a command; the others start the
    /// machine's own jog, which StopJog ends. The step index is not used.
    void JogLeft(int stepIndex) override;
    void JogRight(int stepIndex) override;
    void JogUp(int stepIndex) override;
    void JogDown(int stepIndex) override;
    bool StopJog() override;
    [[nodiscard]] bool TestConnection() override;
    /// The test-cut pane's flow: connects when needed and sends the holder-0
    /// speed and force with the machine's test command.
    [[nodiscard]] bool TestCut() override;
    void ComputeMarksOrigin(const double rect[4]) override;

    /// The dialect of the current model, read from its command language.
    [[nodiscard]] GraphtecDialect Dialect() const;

    // --- the connection -------------------------------------------------------------
    [[nodiscard]] bool ConnectPort();
    bool DisconnectPort();
    /// Writes through the holder, again for what a write left over; false
    /// when the machine stops taking bytes.
    [[nodiscard]] bool WriteBytes(std::string_view bytes);
    [[nodiscard]] bool ReadBytes(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& read);

    // --- machine operations ---------------------------------------------------------
    /// "!%d,0", "FX%d,0" and "FH", each written at once, when connected;
    /// true when they were written.
    bool SendSpeedForceNow();
    void SetSpeed(std::int32_t value) { speed = value; }
    void SetForce(std::int32_t value) { force = value; }
    /// The mark-reading sequence of the dialect; true when it was sent and,
    /// with status, the machine reported the marks found.
    [[nodiscard]] bool SendMarkCommands(std::int32_t flag);
    /// Polls until the machine reports ready; false on a silent or dead link.
    [[nodiscard]] bool WaitReady();
    /// Polls the status after the mark sequence; true when the marks were found.
    [[nodiscard]] bool WaitMarkScan();
    void SendSetup();
    void SendJobEnd();

    // --- the text ----------------------------------------------------------------------
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    void AppendText(std::string_view text) { text_ += text; }
    /// Writes the whole text to the file or the machine and empties it; a
    /// failed write fails the cut with error 1.
    void FlushText();
    [[nodiscard]] const std::string& Text() const { return text_; }

    // --- the geometry of the cut, in steps -------------------------------------------
    std::int32_t heightSteps = 0, widthSteps = 0;
    std::int32_t markedLimitX = 0, markedLimitY = 0;
    bool marksOn = false;

protected:
    [[nodiscard]] bool IsWritingToFile() const override { return file_ != nullptr; }

private:
    CQN_VeskDeviceGraphtec(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);

    [[nodiscard]] double Resolution() const;
    void ComputeGeometry(const CQN_VeskRegMarksBase* marks);
    void BuildCommands();
    void SendJob();
    void AppendArea();
    void AppendPosition(std::string_view prefix, std::int32_t x, std::int32_t y, std::string_view suffix);
    [[nodiscard]] bool OpenOutputFile();
    void SpeedForceFromHolderZero();

    std::string text_;
    std::int32_t drawCount_ = 0;
    bool writeFailed_ = false;
    std::unique_ptr<CQN_AtomicFileWriter> file_;
};
