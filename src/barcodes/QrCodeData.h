#pragma once
/// What a QR code holds, and the code itself.
///
/// QrCodeData is the record that the QR code dialog edits: nine kinds of
/// payload (contact cards, e-mail, location, text, SMS, telephone, URL) and
/// the size of the code object. BuildQrPayload turns it into the payload
/// text; BuildQrCodeSvg encodes that and answers the code as SVG text, whose
/// first element is the white background and second the path of the dark
/// modules. Registration marks take the module matrix directly
/// (EncodeQrModules) and draw one square per dark module.
///
/// Values typed into the fields are escaped by the rule of their payload's
/// format, so a separator typed into a contact field stays part of that
/// field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/WideString.h"

/// The payload kinds; the record stores the code.
enum class QrPayloadKind : std::int32_t {
    Bizcard = 0,
    Mecard = 1,
    Vcard = 2,
    Email = 3,
    Location = 4,
    PlainText = 5,
    Sms = 6,
    Telephone = 7,
    Url = 8,
};

/// One contact block, in its stored field order.
struct QrContactFields
{
    CQN_WideString firstName;
    CQN_WideString lastName;
    CQN_WideString title;
    CQN_WideString company;
    CQN_WideString workPhone;
    CQN_WideString cellPhone;
    CQN_WideString spare;
    CQN_WideString email;
    CQN_WideString streetAddress;
    CQN_WideString city;
    CQN_WideString state;
    CQN_WideString zip;
    CQN_WideString country;
    CQN_WideString website;
};

struct QrCodeData
{
    /// For BIZCARD, meCard and vCard in that order.
    QrContactFields contacts[3];
    CQN_WideString emailAddress;
    CQN_WideString emailMessage;
    CQN_WideString latitude;
    CQN_WideString longitude;
    CQN_WideString spare1;
    CQN_WideString spare2;
    CQN_WideString plainText;
    CQN_WideString smsNumber;
    CQN_WideString smsMessage;
    CQN_WideString telephone;
    CQN_WideString url;
    /// The size of the code object, inches.
    double width = 1.0;
    double height = 1.0;
    std::int32_t kind = static_cast<std::int32_t>(QrPayloadKind::Url);
};

/// Every text empty, 1 x 1 inch, kind URL.
void InitQrCodeData(QrCodeData& data);

/// The longest formatted item of a contact payload, in characters. A record
/// whose values make an item longer builds no payload.
constexpr std::size_t kMaxQrItemLength = 512;

/// Writes the payload text for the kind. False (and an empty text) when a
/// contact item would be longer than kMaxQrItemLength; any kind above 8
/// gives the empty payload.
[[nodiscard]] bool BuildQrPayload(const QrCodeData& data, CQN_WideString& payload, std::int32_t kind);
[[nodiscard]] bool BuildBizcardPayload(const QrContactFields& contact, CQN_WideString& payload);
[[nodiscard]] bool BuildMecardPayload(const QrContactFields& contact, CQN_WideString& payload);
[[nodiscard]] bool BuildVcardPayload(const QrContactFields& contact, CQN_WideString& payload);

/// The dark modules of an encoded code, row by row.
struct QrModuleMatrix
{
    int size = 0;
    std::vector<bool> dark;
    [[nodiscard]] bool IsDark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

/// Encodes UTF-8 text at the smallest version that holds it, raising the
/// error correction while the data still fits. Nothing when even the
/// largest code cannot hold the text.
[[nodiscard]] std::optional<QrModuleMatrix> EncodeQrModules(std::string_view utf8);

/// The SVG text of the module matrix with a quiet border of 4 modules.
[[nodiscard]] std::string QrModulesToSvg(const QrModuleMatrix& modules);

/// The SVG text of the record's code; false (and empty text) when there is
/// no payload or it does not fit in a code.
[[nodiscard]] bool BuildQrCodeSvg(const QrCodeData& data, std::string& svg);
