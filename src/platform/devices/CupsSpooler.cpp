// Raw print jobs through CUPS.
#include "platform/devices/Spooler.h"

#include <cups/cups.h>

namespace {

class CupsJob final : public CQN_SpoolerJob
{
public:
    CupsJob(std::string printer, int id) : printer_(std::move(printer)), id_(id) {}
    ~CupsJob() override
    {
        if (!finished_)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), id_, 0);
    }

    bool Write(const std::uint8_t* data, std::size_t length) override
    {
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data), length) ==
               HTTP_STATUS_CONTINUE;
    }

    bool Finish() override
    {
        finished_ = true;
        return cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str()) == IPP_STATUS_OK;
    }

private:
    std::string printer_;
    int id_;
    bool finished_ = false;
};

class CupsSpooler final : public CQN_Spooler
{
public:
    std::vector<std::string> ListPrinters() override
    {
        std::vector<std::string> names;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            if (dests[i].instance == nullptr)
                names.emplace_back(dests[i].name);
        }
        cupsFreeDests(count, dests);
        return names;
    }

    bool HasPrinter(const std::string& printer, std::string& error) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (dest == nullptr) {
            error = cupsLastErrorString();
            return false;
        }
        cupsFreeDests(1, dest);
        return true;
    }

    std::string DefaultPrinter() override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (dest == nullptr)
            return {};
        std::string name = dest->name;
        cupsFreeDests(1, dest);
        return name;
    }

    bool GetProperties(const std::string& printer, CQN_PrinterProperties& properties,
                       std::string& error) override
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (dest == nullptr) {
            error = cupsLastErrorString();
            return false;
        }
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        bool ok = info != nullptr;
        if (ok) {
            cups_size_t size{};
            ok = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0;
            if (ok) {
                // Media sizes come in hundredths of a millimetre.
                constexpr double kPerInch = 2540.0;
                properties.paperWidth = size.width / kPerInch;
                properties.paperHeight = size.length / kPerInch;
                properties.leftMargin = size.left / kPerInch;
                properties.rightMargin = size.right / kPerInch;
                properties.topMargin = size.top / kPerInch;
                properties.bottomMargin = size.bottom / kPerInch;
            }
            if (ipp_attribute_t* resolution =
                    cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
                int x = 0;
                int y = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                x = ippGetResolution(resolution, 0, &y, &units);
                const double scale = units == IPP_RES_PER_CM ? 2.54 : 1.0;
                if (x > 0 && y > 0) {
                    properties.horizontalDpi = x * scale;
                    properties.verticalDpi = y * scale;
                }
            }
            cupsFreeDestInfo(info);
        }
        if (!ok)
            error = cupsLastErrorString();
        cupsFreeDests(1, dest);
        return ok;
    }

    std::unique_ptr<CQN_SpoolerJob> StartJob(const std::string& printer, const std::string& title,
                                             std::string& error) override
    {
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), 0, nullptr);
        if (id == 0) {
            error = cupsLastErrorString();
            return nullptr;
        }
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), id, title.c_str(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            error = cupsLastErrorString();
            cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), id, 0);
            return nullptr;
        }
        return std::make_unique<CupsJob>(printer, id);
    }
};

} // namespace

CQN_Spooler& SystemSpooler()
{
    static CupsSpooler spooler;
    return spooler;
}
