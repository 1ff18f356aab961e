// The QR code builder, fed any bytes as the texts typed into the QR code
// dialog: the whole input as the text of a code, and its lines as the
// fields of every kind of payload.
#include "FuzzSupport.h"

#include "barcodes/QrCodeData.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

/// The input's lines, as many as the fields need, the last ones empty.
std::vector<CQN_WideString> Lines(std::string_view text, std::size_t count)
{
    std::vector<CQN_WideString> lines;
    while (lines.size() < count) {
        const std::size_t end = text.find('\n');
        lines.push_back(CQN_WideString::FromUtf8(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<QrModuleMatrix> modules = EncodeQrModules(text))
        (void)QrModulesToSvg(*modules);

    QrCodeData record;
    InitQrCodeData(record);
    constexpr std::size_t kContactFields = 14, kOtherFields = 11;
    const std::vector<CQN_WideString> lines = Lines(text, kContactFields + kOtherFields);
    for (QrContactFields& contact : record.contacts) {
        CQN_WideString* fields[kContactFields] = {
            &contact.firstName,     &contact.lastName,  &contact.title, &contact.company,
            &contact.workPhone,     &contact.cellPhone, &contact.spare, &contact.email,
            &contact.streetAddress, &contact.city,      &contact.state, &contact.zip,
            &contact.country,       &contact.website};
        for (std::size_t i = 0; i < kContactFields; ++i)
            *fields[i] = lines[i];
    }
    CQN_WideString* others[kOtherFields] = {&record.emailAddress, &record.emailMessage, &record.latitude,
                                            &record.longitude,    &record.spare1,       &record.spare2,
                                            &record.plainText,    &record.smsNumber,    &record.smsMessage,
                                            &record.telephone,    &record.url};
    for (std::size_t i = 0; i < kOtherFields; ++i)
        *others[i] = lines[kContactFields + i];
    for (std::int32_t kind = 0; kind <= 9; ++kind) {
        record.kind = kind;
        CQN_WideString payload;
        (void)BuildQrPayload(record, payload, kind);
        std::string svg;
        (void)BuildQrCodeSvg(record, svg);
    }
    return 0;
}
