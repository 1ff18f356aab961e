#pragma once
/// The print spooler as the spooler transport uses it: the local queues, and
/// raw jobs sent to one of them. The system's spooler is CUPS; tests give a
/// fake that records the jobs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One raw print job being written. Finish submits it; dropping it unfinished
/// cancels it.
class CQN_SpoolerJob
{
public:
    virtual ~CQN_SpoolerJob() = default;
    [[nodiscard]] virtual bool Write(const std::uint8_t* data, std::size_t length) = 0;
    [[nodiscard]] virtual bool Finish() = 0;
};

/// What a queue's printer offers by default, in inches and dots per inch.
struct CQN_PrinterProperties
{
    double horizontalDpi = 300.0;
    double verticalDpi = 300.0;
    double paperWidth = 1.0;
    double paperHeight = 1.0;
    double leftMargin = 0.0;
    double topMargin = 0.0;
    double rightMargin = 0.0;
    double bottomMargin = 0.0;
    /// The spooler's name of the paper (its "media" option); empty when the
    /// queue names none.
    std::string paperName;
};

/// One paper size a queue offers, in inches, with its printable margins.
struct CQN_PaperSize
{
    std::string name;  ///< the spooler's name, as the job's "media" option gives it
    std::string label; ///< the name shown to the user
    double width = 0.0;
    double height = 0.0;
    double leftMargin = 0.0;
    double topMargin = 0.0;
    double rightMargin = 0.0;
    double bottomMargin = 0.0;
};

class CQN_Spooler
{
public:
    virtual ~CQN_Spooler() = default;
    /// The names of the local print queues, in the spooler's order.
    [[nodiscard]] virtual std::vector<std::string> ListPrinters() = 0;
    /// Whether a queue of that name exists and accepts jobs.
    [[nodiscard]] virtual bool HasPrinter(const std::string& printer, std::string& error) = 0;
    /// Starts a raw job named `title` on the queue; null with a reason on failure.
    [[nodiscard]] virtual std::unique_ptr<CQN_SpoolerJob>
    StartJob(const std::string& printer, const std::string& title, std::string& error) = 0;
    /// The user's default queue; empty when there is none.
    [[nodiscard]] virtual std::string DefaultPrinter() = 0;
    /// The default paper, its printable area and the resolution of a queue.
    [[nodiscard]] virtual bool GetProperties(const std::string& printer, CQN_PrinterProperties& properties,
                                             std::string& error) = 0;
    /// The paper sizes the queue offers, in its own order; none for a queue
    /// without a driver or one that is gone.
    [[nodiscard]] virtual std::vector<CQN_PaperSize> ListPaperSizes(const std::string& /*printer*/)
    {
        return {};
    }
};

/// CUPS, through the scheduler that the system's client settings name (or
/// CUPS_SERVER); a scheduler that is not running means no queues.
CQN_Spooler& SystemSpooler();
