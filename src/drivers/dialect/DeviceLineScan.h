#pragma once
/// The Copam, CrocCut and Saga drivers: HPGL-family brands that find the
/// four registration marks of a print-and-cut job with their own line-scan
/// search (CQN_VeskMarkSearch) where their machines need it. Each speaks
/// its dialect row; the class adds the scans "MK%d,%d,%d,%d,%d;MS;" with
/// their "MROK" replies, the end of job, the calibration cross, the sensor
/// move and the origin of a print-and-cut job. Saga machines with a mark
/// server get the mark parameters instead and search by themselves.
///
/// Embeds its connection holder (through the dialect base); owned by
/// whoever asked the brand for it.
#include "drivers/hpgl/HpglDialect.h"
#include "drivers/marks/MarkSearch.h"

#include <string>

class CQN_VeskDeviceLineScan : public CQN_VeskDeviceHpglDialect, public CQN_VeskMarkScanner
{
public:
    /// Which of the three brands: they differ in their row, their end of
    /// job and where they search.
    enum class Brand { Copam, CrocCut, Saga };

    CQN_VeskDeviceLineScan(Brand which, CQN_VeskCutter& brand, CQN_Clock& clock,
                           CQN_TransportFactory& transports);
    ~CQN_VeskDeviceLineScan() override;

    [[nodiscard]] bool GetInitString() override;
    void SendEndOfJob(std::int32_t flags) override;
    bool CutCalibrationCross() override;
    void ComputeMarksOrigin(const double rect[4]) override;
    /// In print-and-cut mode: reads the model's marks; false (also without a
    /// mark set) stops the cut with error 28.
    [[nodiscard]] bool ReadMarksIfNeeded() override;
    [[nodiscard]] bool ReadRegMarks(CQN_VeskRegMarksBase& marks) override;

    /// The line-scan search over the mark set; true when all four corners
    /// were found and their alignment is usable.
    [[nodiscard]] bool SearchMarks(CQN_VeskRegMarksBase& marks);
    /// Saga: the mark parameters for a machine that searches by itself.
    bool SendMarkScanSetup(const CQN_VeskRegMarksBase& marks);
    [[nodiscard]] bool ScanMarkEdge(std::int32_t ua, std::int32_t va, std::int32_t ub, std::int32_t vb,
                                    std::int32_t sensitivity, std::int32_t& outU,
                                    std::int32_t& outV) override;
    /// One "MROK first,second" reply; false for any other or no reply.
    [[nodiscard]] bool ReadMarkReply(std::int32_t& outFirst, std::int32_t& outSecond);
    /// The numbers of a reply text (up to its ';'), or false.
    [[nodiscard]] static bool ParseMarkReply(std::string_view reply, std::int32_t& first,
                                             std::int32_t& second);

    [[nodiscard]] const CQN_VeskMarkSearch& Search() const { return search_; }
    [[nodiscard]] Brand Which() const { return which_; }

protected:
    /// For a brand that searches as the Copam machines do but speaks its own row.
    CQN_VeskDeviceLineScan(const HpglDialectRow& row, CQN_VeskCutter& brand, CQN_Clock& clock,
                           CQN_TransportFactory& transports);

private:
    Brand which_;
    CQN_VeskMarkSearch search_;
    /// Set when the link died or the user cancelled during a search: every
    /// further scan of that search misses at once.
    bool scanAborted_ = false;
};

class CQN_VeskDeviceCopam final : public CQN_VeskDeviceLineScan
{
public:
    CQN_VeskDeviceCopam(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports)
        : CQN_VeskDeviceLineScan(Brand::Copam, brand, clock, transports)
    {
    }
};

class CQN_VeskDeviceCrocCut final : public CQN_VeskDeviceLineScan
{
public:
    CQN_VeskDeviceCrocCut(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports)
        : CQN_VeskDeviceLineScan(Brand::CrocCut, brand, clock, transports)
    {
    }
};

class CQN_VeskDeviceSaga final : public CQN_VeskDeviceLineScan
{
public:
    CQN_VeskDeviceSaga(CQN_VeskCutter& brand, CQN_Clock& clock, CQN_TransportFactory& transports)
        : CQN_VeskDeviceLineScan(Brand::Saga, brand, clock, transports)
    {
    }
};
