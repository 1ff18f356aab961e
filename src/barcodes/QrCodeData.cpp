/*
 * Turns the record of a QR code into payload text, then into a matrix of modules, then into SVG.
 * The contact formats are built item by item through one small collector, which remembers whether
 * an item was too long and then gives up the whole payload; the other kinds are formatted
 * directly. BuildQrCodeSvg runs the whole chain and stops at the first step that fails, leaving
 * its output empty. The functions keep no state between calls, so the payload and matrix steps can
 * also be used alone.
 */
#include "barcodes/QrCodeData.h"

#include <qrcodegen.hpp>

#include <fmt/format.h>

#include <stdexcept>

namespace {

using Text = std::u16string;

/// Backslash before each of the separators; used by the card formats.
Text Escaped(const CQN_WideString& value, std::u16string_view separators)
{
    Text out;
    for (const char16_t c : value.View()) {
        // A typed line break becomes the two characters "\n", so it cannot end a line of the
        // payload. Carriage returns are dropped, which makes CR LF count as one break.
        if (c == u'\n') {
            out += u"\\n";
            continue;
        }
        if (c == u'\r')
            continue;
        // The backslash is itself in both separator sets, so a typed one is doubled. With the card
        // set, "A;B" becomes "A\;B".
        if (separators.find(c) != std::u16string_view::npos)
            out += u'\\';
        out += c;
    }
    return out;
}

// The separators of each format: MECARD and BIZCARD mark fields with ":" and
// ";" and lists with ","; vCard text values escape ";", "," and the escape.
constexpr std::u16string_view kCardSeparators = u"\\;,:";
constexpr std::u16string_view kVcardSeparators = u"\\;,";

/// Appends one formatted item; false when it would exceed the item limit.
class Items
{
public:
    explicit Items(std::u16string_view start) : text_(start) {}
    template <class... Args> void Add(const char* format, const Args&... args)
    {
        // The length is measured on the finished item, with its label, its escapes and its
        // terminator, so the room for the typed value is less than the limit.
        const CQN_WideString item = CQN_WideString::Formatted(format, args...);
        if (item.View().size() > kMaxQrItemLength)
            ok_ = false;
        // Appended even when too long; Finish discards the whole text in that case, since ok_
        // never returns to true.
        text_ += item.View();
    }
    void AddRaw(std::u16string_view text) { text_ += text; }
    [[nodiscard]] bool Finish(CQN_WideString& payload) const
    {
        payload = ok_ ? CQN_WideString(text_) : CQN_WideString();
        return ok_;
    }

private:
    Text text_;
    bool ok_ = true;
};

Text Card(const CQN_WideString& v) { return Escaped(v, kCardSeparators); }
Text Vcard(const CQN_WideString& v) { return Escaped(v, kVcardSeparators); }

/// RFC 3986 percent-encoding of the UTF-8 bytes, unreserved characters kept.
std::string PercentEncoded(const CQN_WideString& text)
{
    std::string out;
    // Works on bytes, not characters: a space gives "%20", and "é", two bytes in UTF-8, gives
    // "%C3%A9". The unsigned type keeps bytes above 127 positive for the hex format.
    for (const unsigned char c : text.ToUtf8String()) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

bool StartsWithHttp(std::u16string_view url)
{
    if (url.size() < 4)
        return false;
    constexpr std::u16string_view http = u"http";
    for (std::size_t i = 0; i < 4; ++i) {
        char16_t c = url[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != http[i])
            return false;
    }
    return true;
}

} // namespace

void InitQrCodeData(QrCodeData& data) { data = QrCodeData{}; }

bool BuildBizcardPayload(const QrContactFields& c, CQN_WideString& payload)
{
    Items items(u"BIZCARD:");
    items.Add("N:%s;X:%s;", Card(c.firstName), Card(c.lastName));
    items.Add("T:%s;", Card(c.title));
    items.Add("C:%s;", Card(c.company));
    // The commas written here separate the parts of the address; commas typed into a part arrive
    // escaped by Card. State and zip share the last part.
    items.Add("A:%s,%s,%s %s;", Card(c.streetAddress), Card(c.city), Card(c.state), Card(c.zip));
    items.Add("B:%s;", Card(c.workPhone));
    items.Add("E:%s;", Card(c.email));
    // The last item already ends in ";", so this makes the ";;" that closes the card. MECARD ends
    // the same way.
    items.AddRaw(u";");
    return items.Finish(payload);
}

bool BuildMecardPayload(const QrContactFields& c, CQN_WideString& payload)
{
    Items items(u"MECARD:");
    items.Add("N:%s %s;", Card(c.firstName), Card(c.lastName));
    items.Add("TEL:%s;", Card(c.workPhone));
    items.Add("ADR:%s,%s,%s,%s,%s;", Card(c.streetAddress), Card(c.city), Card(c.state), Card(c.zip),
              Card(c.country));
    items.Add("EMAIL:%s;", Card(c.email));
    items.Add("URL:%s;", Card(c.website));
    items.AddRaw(u";");
    return items.Finish(payload);
}

bool BuildVcardPayload(const QrContactFields& c, CQN_WideString& payload)
{
    Items items(u"BEGIN:VCARD\nVERSION:3.0\n");
    // Last name first here, while FN below has the display order. The empty parts at the end are
    // the unused components of the structured name.
    items.Add("N:%s;%s;;\n", Vcard(c.lastName), Vcard(c.firstName));
    items.Add("FN:%s %s\n", Vcard(c.firstName), Vcard(c.lastName));
    items.Add("ORG:%s\n", Vcard(c.company));
    items.Add("TITLE:%s\n", Vcard(c.title));
    items.Add("TEL;TYPE=WORK,VOICE:%s\n", Vcard(c.workPhone));
    items.Add("TEL;TYPE=HOME,VOICE:%s\n", Vcard(c.cellPhone));
    // The two leading empty components are the post office box and the extended address.
    items.Add("ADR;TYPE=WORK,PREF:;;%s;%s;%s;%s;%s\n", Vcard(c.streetAddress), Vcard(c.city), Vcard(c.state),
              Vcard(c.zip), Vcard(c.country));
    // LABEL is one text value, so its own line breaks and comma are written already escaped, while
    // the typed parts go through Vcard.
    items.Add("LABEL;TYPE=WORK,PREF:%s\\n%s\\,%s %s\\n%s\n", Vcard(c.streetAddress), Vcard(c.city),
              Vcard(c.state), Vcard(c.zip), Vcard(c.country));
    items.Add("EMAIL:%s\n", Vcard(c.email));
    // A URL is a URI value, not text: it is not escaped.
    items.Add("URL:%s\n", c.website);
    items.AddRaw(u"REV:2008-04-24T19:52:43Z\nEND:VCARD");
    return items.Finish(payload);
}

bool BuildQrPayload(const QrCodeData& data, CQN_WideString& payload, std::int32_t kind)
{
    // The `kind` argument decides, not data.kind. Each card format reads its own contact block, so
    // values typed for one do not show up in another.
    switch (static_cast<QrPayloadKind>(kind)) {
    case QrPayloadKind::Bizcard: return BuildBizcardPayload(data.contacts[0], payload);
    case QrPayloadKind::Mecard: return BuildMecardPayload(data.contacts[1], payload);
    case QrPayloadKind::Vcard: return BuildVcardPayload(data.contacts[2], payload);
    case QrPayloadKind::Email:
        payload = CQN_WideString::Formatted("mailto:%s", data.emailAddress);
        // Without a message no "?body=" is added. The message is percent-encoded so that "&" or a
        // space in it cannot break the address.
        if (!data.emailMessage.View().empty())
            payload = CQN_WideString::Formatted("%s?body=%s", payload, PercentEncoded(data.emailMessage));
        return true;
    case QrPayloadKind::Location:
        payload = CQN_WideString::Formatted("geo:%s,%s", data.latitude, data.longitude);
        return true;
    case QrPayloadKind::PlainText: payload = data.plainText; return true;
    case QrPayloadKind::Sms:
        payload = CQN_WideString::Formatted("sms:%s:%s", data.smsNumber, data.smsMessage);
        return true;
    case QrPayloadKind::Telephone:
        payload = CQN_WideString::Formatted("tel:%s", data.telephone);
        return true;
    case QrPayloadKind::Url:
        payload = StartsWithHttp(data.url.View()) ? data.url : CQN_WideString::Formatted("http://%s", data.url);
        return true;
    }
    payload = CQN_WideString();
    return true;
}

std::optional<QrModuleMatrix> EncodeQrModules(std::string_view utf8)
{
    try {
        // The copy supplies the terminating zero that encodeText needs and a string_view does not
        // promise.
        const std::string text(utf8);
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::LOW);
        QrModuleMatrix matrix;
        matrix.size = code.getSize();
        // One entry per module, stored as y * size + x, the order IsDark reads. A code of 21
        // modules has 441 entries.
        matrix.dark.resize(static_cast<std::size_t>(matrix.size) * matrix.size);
        for (int y = 0; y < matrix.size; ++y)
            for (int x = 0; x < matrix.size; ++x)
                matrix.dark[static_cast<std::size_t>(y) * matrix.size + x] = code.getModule(x, y);
        return matrix;
    } catch (const std::exception&) {
        // The text does not fit in the largest code.
        return std::nullopt;
    }
}

std::string QrModulesToSvg(const QrModuleMatrix& modules)
{
    constexpr int border = 4;
    // The border is added on both sides: 21 modules give a view box of 29 units, one unit per
    // module.
    const int side = modules.size + 2 * border;
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    svg += fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 {0} {0}\" "
                       "stroke=\"none\">\n",
                       side);
    svg += "\t<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    svg += "\t<path d=\"";
    bool first = true;
    for (int y = 0; y < modules.size; ++y) {
        for (int x = 0; x < modules.size; ++x) {
            if (!modules.IsDark(x, y))
                continue;
            if (!first)
                svg += ' ';
            first = false;
            // Each dark module is a closed unit square moved in by the border, so module (0, 0)
            // gives "M4,4h1v1h-1z". All squares share one path.
            svg += fmt::format("M{},{}h1v1h-1z", x + border, y + border);
        }
    }
    svg += "\" fill=\"#000000\"/>\n</svg>\n";
    return svg;
}

bool BuildQrCodeSvg(const QrCodeData& data, std::string& svg)
{
    // Cleared first, so every early return leaves an empty text.
    svg.clear();
    CQN_WideString payload;
    if (!BuildQrPayload(data, payload, data.kind))
        return false;
    const std::optional<QrModuleMatrix> modules = EncodeQrModules(payload.ToUtf8String());
    if (!modules)
        return false;
    svg = QrModulesToSvg(*modules);
    return !svg.empty();
}
