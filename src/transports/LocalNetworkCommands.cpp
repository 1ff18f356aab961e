#include "transports/LocalNetworkCommands.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/crypto/SealedBuffer.h"
#include "transports/LocalNetworkServer.h"

#include <libxml/xmlreader.h>

#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view kPrefix = "cmd:";
constexpr std::size_t kMinimumBlock = 6;

bool StartsMessage(std::string_view bytes)
{
    return bytes.size() >= kMinimumBlock && bytes.substr(0, kPrefix.size()) == kPrefix;
}

/// Whether the bytes could still grow into the start of a message.
bool CouldStartMessage(std::string_view bytes)
{
    const std::size_t n = std::min(bytes.size(), kPrefix.size());
    return bytes.substr(0, n) == kPrefix.substr(0, n);
}

std::string TextUpToZero(const std::uint8_t* bytes, std::size_t length)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, length));
}

std::string AttributeText(xmlTextReaderPtr reader, const char* name)
{
    xmlChar* value = xmlTextReaderGetAttribute(reader, BAD_CAST name);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

/// Decodes Base64 text that is wholly well formed: only the alphabet, in
/// groups of four, with one or two pads at the very end, or a last group of
/// two or three characters without pads. Line breaks and spaces of wrapped
/// text are skipped. Anything else (a last group of one character, text
/// after a pad) is not a chunk of the job: its bytes would reach the cutter
/// as garbage.
bool DecodeChunk(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    std::string data;
    data.reserve(text.size() + 2);
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            data.push_back(c);
    const std::size_t last = data.find_last_not_of('=');
    const std::size_t pads = last == std::string::npos ? data.size() : data.size() - last - 1;
    if (pads > 2 || (pads > 0 ? data.size() % 4 != 0 : data.size() % 4 == 1))
        return false;
    for (std::size_t i = 0; i + pads < data.size(); ++i) {
        const char c = data[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
              c == '/'))
            return false;
    }
    data.append((4 - data.size() % 4) % 4, '='); // the pads an unpadded last group leaves out
    return Base64Decode(bytes, data.data(), static_cast<std::uint32_t>(data.size()));
}

} // namespace

// --- cut job --------------------------------------------------------------------------------

bool CQN_VeskLocalNetworkCommand_CutJob::Parse(const std::uint8_t* payload, std::size_t length)
{
    // The document is read as a stream rather than as a tree: a job of many
    // megabytes then costs one pass over its bytes and little memory.
    cutter = nullptr;
    if (length > 0x7FFFFFFF)
        return false;
    xmlTextReaderPtr reader =
        xmlReaderForMemory(reinterpret_cast<const char*>(payload), static_cast<int>(length), nullptr, nullptr,
                           XML_PARSE_HUGE | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NONET);
    if (reader == nullptr)
        return false;
    bool sawRoot = false;
    bool inSession = false;
    bool skipSession = false;
    int result = 0;
    std::vector<std::string> read;
    while ((result = xmlTextReaderRead(reader)) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
            continue;
        const int depth = xmlTextReaderDepth(reader);
        const std::string_view name(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)));
        if (depth == 0) {
            sawRoot = true;
            continue;
        }
        if (depth == 1) {
            inSession = name == "vesk_cut_session";
            skipSession = false;
            continue;
        }
        if (depth != 2 || !inSession || skipSession)
            continue;
        if (name == "cutter") {
            company = CQN_WideString(AttributeText(reader, "company"));
            cutter = catalogue_ != nullptr ? catalogue_->FindBrand(company) : nullptr;
            if (cutter == nullptr) {
                skipSession = true; // the rest of this session is not read
                continue;
            }
            xmlChar* modelName = xmlTextReaderGetAttribute(reader, BAD_CAST "model");
            hasModel = modelName != nullptr;
            model = hasModel ? CQN_WideString(reinterpret_cast<const char*>(modelName)) : CQN_WideString();
            xmlFree(modelName);
        } else if (name == "data") {
            const std::string text = AttributeText(reader, "c");
            std::vector<std::uint8_t> bytes;
            if (DecodeChunk(text, bytes))
                read.emplace_back(bytes.begin(), bytes.end());
        }
    }
    xmlFreeTextReader(reader);
    // A document that is not well-formed gives no command at all.
    if (result != 0 || !sawRoot) {
        cutter = nullptr;
        return false;
    }
    for (std::string& chunk : read)
        chunks.push_back(std::move(chunk));
    return true;
}

void CQN_VeskLocalNetworkCommand_CutJob::SelectModel()
{
    if (cutter != nullptr && hasModel && catalogue_ != nullptr)
        catalogue_->SelectModel(*cutter, model);
}

// --- pairing proof ------------------------------------------------------------------------------

bool CQN_VeskLocalNetworkCommand_Auth::Parse(const std::uint8_t* payload, std::size_t length)
{
    if (length < 10)
        return false;
    code = TextUpToZero(payload, 4);
    digest = TextUpToZero(payload + 4, length - 4);
    return true;
}

bool CQN_VeskLocalNetworkCommand_Auth::Compute(const CQN_WideString& password, std::uint32_t number,
                                               std::mt19937* generator)
{
    if (number == 0) {
        std::random_device seed;
        std::mt19937 fallback(seed());
        std::uniform_int_distribution<std::uint32_t> codes(1000, 9999);
        number = codes(generator != nullptr ? *generator : fallback);
    }
    std::string proof = "vesk-pairing:" + std::to_string(number) + ":" + password.ToUtf8();
    if (proof.size() > 127)
        proof.resize(127);
    const std::string hash = Sha256HexOfString(proof);
    if (hash.size() != 64)
        return false;
    code = std::to_string(number);
    digest = hash;
    return true;
}

bool CQN_VeskLocalNetworkCommand_Auth::Verify(const CQN_WideString& password) const
{
    std::uint32_t number = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), number);
    if (ec != std::errc() || end == code.data())
        return false;
    CQN_VeskLocalNetworkCommand_Auth expected;
    return number != 0 && expected.Compute(password, number) && expected.digest == digest;
}

// --- reader -------------------------------------------------------------------------------------

void CQN_VeskLocalNetworkCommandReader::Reset()
{
    Drop();
    carry_.clear();
}

void CQN_VeskLocalNetworkCommandReader::Drop()
{
    buffer_.clear();
    buffer_.shrink_to_fit();
    token_.clear();
    scan_ = 0;
    state_ = State::Idle;
    kind_ = CQN_VeskLocalNetworkCommand::Kind::None;
    declared_ = 0;
    payloadStart_ = 0;
}

void CQN_VeskLocalNetworkCommandReader::Feed(const std::uint8_t* bytes, std::size_t count)
{
    const std::string_view block(reinterpret_cast<const char*>(bytes), count);
    if (StartsMessage(block)) {
        Start(std::string(block));
        return;
    }
    if (state_ == State::Idle) {
        if (carry_.empty())
            return;
        std::string joined = std::move(carry_);
        carry_.clear();
        joined.append(block);
        Carry(std::move(joined));
        return;
    }
    if (buffer_.size() + count > kMaxPayload + 2 * (kPrefix.size() + kMaxToken + 1)) {
        Drop();
        return;
    }
    buffer_.append(block);
    Scan();
}

void CQN_VeskLocalNetworkCommandReader::Start(std::string bytes)
{
    Drop();
    carry_.clear();
    buffer_ = std::move(bytes);
    scan_ = kPrefix.size();
    state_ = State::Name;
    Scan();
}

void CQN_VeskLocalNetworkCommandReader::Carry(std::string rest)
{
    if (StartsMessage(rest))
        Start(std::move(rest));
    else if (CouldStartMessage(rest) && rest.size() < kMinimumBlock)
        carry_ = std::move(rest);
}

void CQN_VeskLocalNetworkCommandReader::Scan()
{
    while (state_ == State::Name || state_ == State::Length) {
        const std::size_t end = buffer_.find(';', scan_);
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        if (token_.size() + (stop - scan_) > kMaxToken) {
            Drop(); // a name or length longer than any command has
            return;
        }
        token_.append(buffer_, scan_, stop - scan_);
        scan_ = stop;
        if (end == std::string::npos)
            return;
        ++scan_;
        if (state_ == State::Name) {
            kind_ = token_ == "cutjob" ? CQN_VeskLocalNetworkCommand::Kind::CutJob
                    : token_ == "auth" ? CQN_VeskLocalNetworkCommand::Kind::Auth
                                       : CQN_VeskLocalNetworkCommand::Kind::None;
            token_.clear();
            state_ = State::Length;
            continue;
        }
        long long length = 0;
        const auto [last, ec] = std::from_chars(token_.data(), token_.data() + token_.size(), length);
        token_.clear();
        if (ec != std::errc() || last == nullptr || length < 0 ||
            static_cast<unsigned long long>(length) > kMaxPayload) {
            Drop();
            return;
        }
        declared_ = static_cast<std::size_t>(length);
        payloadStart_ = scan_;
        state_ = State::Payload;
        // The buffer grows as the payload arrives: a head alone, which
        // costs the peer 20 bytes, must not set the declared size aside.
    }
    if (state_ != State::Payload || buffer_.size() - payloadStart_ < declared_)
        return;
    const auto* payload = reinterpret_cast<const std::uint8_t*>(buffer_.data()) + payloadStart_;
    std::unique_ptr<CQN_VeskLocalNetworkCommand> command;
    if (commandCallback)
        command = MakeCommand(payload, declared_);
    std::string rest = buffer_.substr(payloadStart_ + declared_);
    Drop();
    if (command)
        commandCallback(std::move(command), userValue);
    Carry(std::move(rest));
}

std::unique_ptr<CQN_VeskLocalNetworkCommand>
CQN_VeskLocalNetworkCommandReader::MakeCommand(const std::uint8_t* payload, std::size_t length) const
{
    std::unique_ptr<CQN_VeskLocalNetworkCommand> command;
    if (kind_ == CQN_VeskLocalNetworkCommand::Kind::CutJob)
        command = std::make_unique<CQN_VeskLocalNetworkCommand_CutJob>(catalogue_);
    else if (kind_ == CQN_VeskLocalNetworkCommand::Kind::Auth)
        command = std::make_unique<CQN_VeskLocalNetworkCommand_Auth>();
    if (command && !command->Parse(payload, length))
        command.reset();
    return command;
}

// --- tablet command service ------------------------------------------------------------------

struct CQN_TabletCommandService::Session
{
    int connection = 0;
    CQN_VeskLocalNetworkCommandReader reader;
    bool paired = false;
    /// How deep the reader is in Feed. A cut runs inside it while the owner
    /// keeps handling socket events, so the connection may close meanwhile:
    /// the session is then only marked, and removed once the reader is done.
    int feeding = 0;
    bool closed = false;
};

CQN_TabletCommandService::CQN_TabletCommandService(CQN_LocalNetworkServer& server,
                                                   CQN_CutJobCatalogue& catalogue)
    : server_(server), catalogue_(catalogue)
{
    server_.connectedCallback = [this](int connection, void*) {
        auto session = std::make_unique<Session>();
        session->connection = connection;
        session->reader = CQN_VeskLocalNetworkCommandReader(&catalogue_);
        session->reader.commandCallback = [this,
                                           connection](std::unique_ptr<CQN_VeskLocalNetworkCommand> command,
                                                       void*) { OnCommand(connection, std::move(command)); };
        sessions_.push_back(std::move(session));
    };
    server_.dataCallback = [this](const std::uint8_t* bytes, std::size_t count, int connection, void*) {
        Session* session = FindSession(connection);
        if (session == nullptr)
            return;
        ++session->feeding;
        session->reader.Feed(bytes, count);
        if (--session->feeding == 0 && session->closed)
            RemoveSession(session);
    };
    server_.closedCallback = [this](int connection, void*) {
        Session* session = FindSession(connection);
        if (session == nullptr)
            return;
        if (session->feeding > 0)
            session->closed = true;
        else
            RemoveSession(session);
    };
}

CQN_TabletCommandService::Session* CQN_TabletCommandService::FindSession(int connection) const
{
    for (const auto& session : sessions_) {
        if (session->connection == connection)
            return session.get();
    }
    return nullptr;
}

void CQN_TabletCommandService::RemoveSession(const Session* session)
{
    std::erase_if(sessions_, [session](const auto& candidate) { return candidate.get() == session; });
}

CQN_TabletCommandService::~CQN_TabletCommandService()
{
    server_.connectedCallback = nullptr;
    server_.dataCallback = nullptr;
    server_.closedCallback = nullptr;
}

void CQN_TabletCommandService::RequirePairing(bool required, const CQN_WideString& password)
{
    pairingRequired_ = required;
    password_ = password;
}

void CQN_TabletCommandService::OnCommand(int connection, std::unique_ptr<CQN_VeskLocalNetworkCommand> command)
{
    Session* session = FindSession(connection);
    if (session == nullptr || !command)
        return;
    if (command->kind == CQN_VeskLocalNetworkCommand::Kind::Auth) {
        session->paired = static_cast<const CQN_VeskLocalNetworkCommand_Auth&>(*command).Verify(password_);
        return;
    }
    auto job = std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob>(
        static_cast<CQN_VeskLocalNetworkCommand_CutJob*>(command.release()));
    // A job that names no known cutter goes on too, so that it is answered
    // with an error rather than lost without a word.
    if ((pairingRequired_ && !session->paired) || !onCutJob)
        return;
    onCutJob(std::move(job));
}
