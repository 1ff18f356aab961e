#pragma once
/// The small framed protocol in which the mobile companion talks to the
/// tablet server, and the cut-session document that a cut job carries.
///
/// A message is "cmd:", a name, ";", a decimal length, ";" and exactly that
/// many bytes: "cutjob" carries a cut-session document (a `vesk_cut_session`
/// element per cut, naming a cutter by company and model and holding Base64
/// `data` chunks of raw cutter commands); "auth" carries a pairing proof (a
/// four-digit code and a SHA-256 digest). Nothing is sent back.
///
/// The pairing digest is the SHA-256, as 64 upper-case hexadecimal
/// characters, of the UTF-8 text "vesk-pairing:<code>:<password>", the code
/// written in decimal without leading zeros, the whole text cut at 127
/// characters. Both sides build it the same way.

#include "transports/TransportOwner.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

/// The cutter catalogue as a received cut job needs it. The application fills
/// it from the catalogue's list of brands.
class CQN_CutJobCatalogue
{
public:
    virtual ~CQN_CutJobCatalogue() = default;
    /// The catalogue brand whose stored name equals the text exactly (else
    /// the first whose shown name does), or null.
    [[nodiscard]] virtual CQN_TransportOwner* FindBrand(const CQN_WideString& company) = 0;
    /// Keeps the brand's current model index as its saved index, then makes
    /// the named model current (the current model stays when none has the name).
    virtual void SelectModel(CQN_TransportOwner& brand, const CQN_WideString& model) = 0;
};

class CQN_VeskLocalNetworkCommand
{
public:
    enum class Kind : std::int32_t { None = 0, CutJob = 1, Auth = 2 };

    explicit CQN_VeskLocalNetworkCommand(Kind kind) : kind(kind) {}
    virtual ~CQN_VeskLocalNetworkCommand() = default;
    /// Reads the payload; false when it is not a command of this kind.
    [[nodiscard]] virtual bool Parse(const std::uint8_t* payload, std::size_t length) = 0;

    const Kind kind;
};

class CQN_VeskLocalNetworkCommand_CutJob : public CQN_VeskLocalNetworkCommand
{
public:
    explicit CQN_VeskLocalNetworkCommand_CutJob(CQN_CutJobCatalogue* catalogue)
        : CQN_VeskLocalNetworkCommand(Kind::CutJob), catalogue_(catalogue)
    {
    }

    /// Reads the document's sessions in order: the last cutter read names the
    /// brand; every decodable `data` chunk is kept. False for a payload that
    /// is not XML or has no root element. The brand's model is not changed.
    [[nodiscard]] bool Parse(const std::uint8_t* payload, std::size_t length) override;
    /// Makes the document's model the brand's current one. The cut flow calls
    /// it once it has accepted the job, before the cut runs.
    void SelectModel();

    CQN_TransportOwner* cutter = nullptr;
    CQN_WideString company;
    CQN_WideString model;
    bool hasModel = false;
    std::vector<std::string> chunks; ///< raw cutter commands, in document order

private:
    CQN_CutJobCatalogue* catalogue_;
};

class CQN_VeskLocalNetworkCommand_Auth : public CQN_VeskLocalNetworkCommand
{
public:
    CQN_VeskLocalNetworkCommand_Auth() : CQN_VeskLocalNetworkCommand(Kind::Auth) {}

    /// At least 10 bytes: the code in the first four, the digest after them.
    [[nodiscard]] bool Parse(const std::uint8_t* payload, std::size_t length) override;
    /// Fills code and digest for the password; code 0 draws one from 1000 to
    /// 9999 with the generator.
    bool Compute(const CQN_WideString& password, std::uint32_t code, std::mt19937* generator = nullptr);
    /// Whether the digest is the one the password gives for this code.
    [[nodiscard]] bool Verify(const CQN_WideString& password) const;
    /// The payload of an "auth" message carrying this proof.
    [[nodiscard]] std::string Payload() const { return code + digest; }

    std::string code;
    std::string digest;
};

/// Reassembles messages from the blocks a connection receives. A plain value
/// per connection.
class CQN_VeskLocalNetworkCommandReader
{
public:
    using CommandCallback =
        std::function<void(std::unique_ptr<CQN_VeskLocalNetworkCommand>, void* userValue)>;

    static constexpr std::size_t kMaxToken = 35;
    /// The largest payload a message may declare; larger messages are dropped.
    static constexpr std::size_t kMaxPayload = 256u * 1024u * 1024u;

    explicit CQN_VeskLocalNetworkCommandReader(CQN_CutJobCatalogue* catalogue = nullptr)
        : catalogue_(catalogue)
    {
    }

    /// Forgets everything held: a new connection starts here.
    void Reset();
    /// Takes one received block. A block of 6 bytes or more that begins with
    /// "cmd:" starts a new message, discarding an unfinished one; bytes after
    /// a complete message go on to the next.
    void Feed(const std::uint8_t* bytes, std::size_t count);
    /// The command of the reader's kind parsed from the payload, or null.
    [[nodiscard]] std::unique_ptr<CQN_VeskLocalNetworkCommand> MakeCommand(const std::uint8_t* payload,
                                                                           std::size_t length) const;

    CommandCallback commandCallback;
    void* userValue = nullptr;

    /// Bytes held for the message being read.
    [[nodiscard]] std::size_t Held() const { return buffer_.size() + carry_.size(); }
    /// Bytes of memory set aside for them.
    [[nodiscard]] std::size_t Capacity() const { return buffer_.capacity() + carry_.capacity(); }

private:
    enum class State { Idle, Name, Length, Payload };
    void Start(std::string bytes);
    void Scan();
    void Drop();
    void Carry(std::string rest);

    CQN_CutJobCatalogue* catalogue_;
    std::string buffer_;
    std::string carry_; ///< the start of a next message after a complete one
    std::size_t scan_ = 0;
    std::string token_;
    State state_ = State::Idle;
    CQN_VeskLocalNetworkCommand::Kind kind_ = CQN_VeskLocalNetworkCommand::Kind::None;
    std::size_t declared_ = 0;
    std::size_t payloadStart_ = 0;
};

/// The tablet server's command handling: one reader and one pairing state per
/// client connection, the pairing check, and the hand-over of accepted cut
/// jobs. Borrows the server, whose callbacks it takes over, and the catalogue.
class CQN_LocalNetworkServer;
class CQN_TabletCommandService
{
public:
    /// Receives each cut job that may run; answers false when it refused the
    /// job (a cut is running). An accepted job's SelectModel is the handler's
    /// to call before its cut starts.
    using CutJobHandler = std::function<bool(std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob>)>;

    CQN_TabletCommandService(CQN_LocalNetworkServer& server, CQN_CutJobCatalogue& catalogue);
    ~CQN_TabletCommandService();
    CQN_TabletCommandService(const CQN_TabletCommandService&) = delete;
    CQN_TabletCommandService& operator=(const CQN_TabletCommandService&) = delete;

    /// While a password is required ("server_pass"), a cut job runs only
    /// after a proof with this password arrived on the same connection.
    void RequirePairing(bool required, const CQN_WideString& password);
    CutJobHandler onCutJob;

private:
    struct Session;
    [[nodiscard]] Session* FindSession(int connection) const;
    void RemoveSession(const Session* session);
    void OnCommand(int connection, std::unique_ptr<CQN_VeskLocalNetworkCommand> command);

    CQN_LocalNetworkServer& server_;
    CQN_CutJobCatalogue& catalogue_;
    bool pairingRequired_ = false;
    CQN_WideString password_;
    std::vector<std::unique_ptr<Session>> sessions_;
};
