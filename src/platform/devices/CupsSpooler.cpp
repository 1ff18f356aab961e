// Raw print jobs through CUPS.
#include "platform/devices/Spooler.h"

#include <cups/cups.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

/// The paper of the user's locale (LC_PAPER), in inches: Letter where the
/// locale names 216 x 279 mm, else the size it names; A4 when it names none.
void LocalePaper(double& width, double& height)
{
    constexpr double kMmPerInch = 25.4;
    int widthMm = 0;
    int heightMm = 0;
    if (const locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr))) {
        // glibc answers these two items with the number itself, not a text.
        widthMm = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
        heightMm = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
        freelocale(locale);
    }
    if (widthMm == 216 && heightMm == 279) {
        width = 8.5;
        height = 11.0;
    } else if (widthMm > 0 && heightMm > 0) {
        width = widthMm / kMmPerInch;
        height = heightMm / kMmPerInch;
    } else {
        width = 210 / kMmPerInch;
        height = 297 / kMmPerInch;
    }
}

// Media sizes come in hundredths of a millimetre.
constexpr double kMediaPerInch = 2540.0;

CQN_PaperSize PaperFromMedia(const cups_size_t& size)
{
    CQN_PaperSize paper;
    paper.name = size.media;
    paper.width = size.width / kMediaPerInch;
    paper.height = size.length / kMediaPerInch;
    paper.leftMargin = size.left / kMediaPerInch;
    paper.rightMargin = size.right / kMediaPerInch;
    paper.topMargin = size.top / kMediaPerInch;
    paper.bottomMargin = size.bottom / kMediaPerInch;
    return paper;
}

/// A name to show for a paper the spooler gives only its own name for: the
/// self-describing "class_name_size" names ("na_letter_8.5x11in") read as
/// "Letter (8.5x11in)"; other names are shown as they are.
std::string ReadableMediaName(const std::string& name)
{
    const std::size_t first = name.find('_');
    const std::size_t last = name.rfind('_');
    if (first == std::string::npos || last == first || last + 1 >= name.size())
        return name;
    std::string paper = name.substr(first + 1, last - first - 1);
    if (paper.empty())
        return name;
    paper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(paper[0])));
    return paper + " (" + name.substr(last + 1) + ")";
}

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
            if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0) {
                const CQN_PaperSize paper = PaperFromMedia(size);
                properties.paperName = paper.name;
                properties.paperWidth = paper.width;
                properties.paperHeight = paper.height;
                properties.leftMargin = paper.leftMargin;
                properties.rightMargin = paper.rightMargin;
                properties.topMargin = paper.topMargin;
                properties.bottomMargin = paper.bottomMargin;
            } else {
                // A queue without a driver names no paper; it prints on the
                // locale's paper, edge to edge.
                properties.paperName.clear();
                LocalePaper(properties.paperWidth, properties.paperHeight);
                properties.leftMargin = properties.rightMargin = 0.0;
                properties.topMargin = properties.bottomMargin = 0.0;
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

    std::vector<CQN_PaperSize> ListPaperSizes(const std::string& printer) override
    {
        std::vector<CQN_PaperSize> sizes;
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (dest == nullptr)
            return sizes;
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
            for (int i = 0; i < count; ++i) {
                cups_size_t size{};
                if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size) == 0)
                    continue;
                CQN_PaperSize paper = PaperFromMedia(size);
                // The same size may come once per margin set (borderless and not).
                const bool known = std::any_of(sizes.begin(), sizes.end(), [&](const CQN_PaperSize& other) {
                    return other.name == paper.name;
                });
                if (known || paper.width <= 0 || paper.height <= 0)
                    continue;
                const char* label = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, 0, &size);
                paper.label = label != nullptr && *label != '\0' && paper.name != label
                                  ? std::string(label)
                                  : ReadableMediaName(paper.name);
                sizes.push_back(std::move(paper));
            }
            cupsFreeDestInfo(info);
        }
        cupsFreeDests(1, dest);
        return sizes;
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
