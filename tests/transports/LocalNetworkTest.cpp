/*
 * Follows a cut job from a companion to the cutter. The server takes TCP connections and passes
 * their bytes on in blocks, the reader turns the blocks into commands, and the tablet service
 * checks pairing and hands cut jobs to onCutJob. All of it runs on one thread: a companion writes
 * to a real loopback socket, the bytes wait in the kernel, and Pump then lets the server work.
 * Service discovery is a fake whose record the tests fill and read. Later tests drive the reader
 * alone and two network transports, which collect writes and deliver them at SendJob.
 */
#include "transports/FakeDnsSd.h"
#include "transports/FakeTransports.h"
#include "transports/LocalNetworkCommands.h"
#include "transports/LocalNetworkServer.h"
#include "transports/NetworkTransports.h"
#include "transports/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// A companion's side of the connection to the tablet server.
class Companion
{
public:
    // The kernel completes the connection before the server accepts it, so connecting works
    // without Pump running.
    explicit Companion(std::uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Companion() { Close(); }
    [[nodiscard]] bool Connected() const { return connected_; }
    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        // Makes a second call harmless: a test may close early, and the destructor must not close
        // a number that has been given to another socket since.
        fd_ = -1;
    }
    bool Send(const std::string& bytes)
    {
        // A peer that has gone gives a failed send and no SIGPIPE, which would end the test
        // program. A partial send counts as failure.
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

/// Runs the server's descriptors until the condition holds or nothing more
/// happens for a while; the owner's event loop does this in the program.
template <class Condition> bool Pump(CQN_LocalNetworkServer& server, Condition done, int idleMs = 2000)
{
    // Tested before each wait, so a condition that already holds needs no event.
    while (!done()) {
        std::vector<pollfd> fds;
        // Asked for anew in each round, because handling an event can add or drop a client.
        for (const CQN_ServerDescriptor& d : server.Descriptors())
            fds.push_back({d.fd, d.events, 0});
        // The time limit is for one wait without events, not for the whole run, so a busy server
        // can keep the loop going longer. On silence the condition gets a last look.
        if (fds.empty() || poll(fds.data(), fds.size(), idleMs) <= 0)
            return done();
        for (const pollfd& fd : fds) {
            if (fd.revents != 0)
                server.OnDescriptorReady(fd.fd, fd.revents);
        }
    }
    return true;
}

class Catalogue : public CQN_CutJobCatalogue
{
public:
    CQN_FakeOwner brand;
    std::vector<std::string> selected;
    CQN_TransportOwner* FindBrand(const CQN_WideString& company) override
    {
        return company == brand.name ? &brand : nullptr;
    }
    void SelectModel(CQN_TransportOwner&, const CQN_WideString& model) override
    {
        selected.push_back(model.ToUtf8());
    }
};

// Builds a message as the reader expects it: the command name, the document's length in bytes,
// then the document. Chunks are passed as Base64, so SU47 stands for IN; and UFUwLDA7 for PU0,0;.
std::string CutJobMessage(const std::string& company, const std::vector<std::string>& chunks)
{
    std::string document =
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_cut_session>\n<cutter company=\"" + company +
        "\" model=\"Pro\" >\n</cutter>\n";
    for (const std::string& chunk : chunks)
        document += "<data c=\"" + chunk + "\" />\n";
    document += "</vesk_cut_session>\n</xml>\n";
    return "cmd:cutjob;" + std::to_string(document.size()) + ";" + document;
}

// The payload is a code followed by a digest that depends on the password, so the password itself
// is not sent.
std::string AuthMessage(const CQN_WideString& password, std::uint32_t code)
{
    CQN_VeskLocalNetworkCommand_Auth proof;
    proof.Compute(password, code);
    return "cmd:auth;" + std::to_string(proof.Payload().size()) + ";" + proof.Payload();
}

struct TabletFixture : ::testing::Test
{
    CQN_FakeDnsSd::Record discovery;
    std::unique_ptr<CQN_LocalNetworkServerBonjour> listener;
    Catalogue catalogue;
    std::unique_ptr<CQN_TabletCommandService> commands;
    CQN_RecordingFactory factory;
    std::vector<std::string> cut; ///< what reached the cutter

    CQN_LocalNetworkServerBonjour& server() { return *listener; }

    void SetUp() override
    {
        catalogue.brand.name = "Redsail";
        // The companion's own port where it is free; tests running side by
        // side take one the system chooses.
        for (const std::uint16_t port : {CQN_LocalNetworkServerBonjour::kServerPort, std::uint16_t{0}}) {
            listener = std::make_unique<CQN_LocalNetworkServerBonjour>(
                std::make_unique<CQN_FakeDnsSd>(discovery), port);
            ASSERT_TRUE(listener->SetServiceType(CQN_WideString("_veskmobile._tcp")));
            // Start(2) listens and registers the service, whereas Start(1) browses. The service
            // type is set first, as the registration names it. A failure is no error yet, since
            // the next round lets the system choose the port.
            if (listener->Start(2))
                break;
        }
        ASSERT_NE(listener->ListeningPort(), 0);
        commands = std::make_unique<CQN_TabletCommandService>(*listener, catalogue);
        commands->onCutJob = [this](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
            Cut(*job);
            return true;
        };
    }
    void Cut(CQN_VeskLocalNetworkCommand_CutJob& job)
    {
        // Parsing a job leaves the model alone; it is chosen here, once the job has been let
        // through.
        job.SelectModel();
        CQN_RecordingTransport cutter(job.cutter, "ComPort", &factory.journal, {});
        EXPECT_TRUE(cutter.Open(CQN_CommSettings{}));
        for (const std::string& chunk : job.chunks) {
            std::uint32_t written = 0;
            EXPECT_TRUE(cutter.Write(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                     static_cast<std::uint32_t>(chunk.size()), written));
            cut.push_back(chunk);
        }
    }
    // The job callback uses members declared after the service, which would otherwise be destroyed
    // before it. Dropping the service here ends it while they are all alive.
    void TearDown() override { commands.reset(); }
};

TEST_F(TabletFixture, ACutJobFromTheCompanionReachesTheCutter)
{
    // The registration carries the port really bound, so it can only happen after listening has
    // succeeded.
    EXPECT_EQ(discovery.registered,
              std::vector<std::string>{"_veskmobile._tcp " + std::to_string(server().ListeningPort())});
    EXPECT_TRUE(server().IsRegistered());
    Companion companion(server().ListeningPort());
    ASSERT_TRUE(companion.Connected());
    ASSERT_TRUE(companion.Send(CutJobMessage("Redsail", {"SU47", "UFUwLDA7"})));
    ASSERT_TRUE(Pump(server(), [&] { return cut.size() == 2; }));
    EXPECT_EQ(cut, (std::vector<std::string>{"IN;", "PU0,0;"}));
    EXPECT_EQ(catalogue.selected, std::vector<std::string>{"Pro"});
}

TEST_F(TabletFixture, PairingGuardsEachConnectionOnItsOwn)
{
    const CQN_WideString password("4711");
    commands->RequirePairing(true, password);
    Companion first(server().ListeningPort());
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(first.Send(CutJobMessage("Redsail", {"SU47"})));
    // A condition that never holds makes Pump run until 200 ms pass without an event; then the
    // absence of a cut means something.
    Pump(
        server(), [&] { return false; }, 200);
    EXPECT_TRUE(cut.empty());
    EXPECT_TRUE(catalogue.selected.empty()); // no model changes before a proof

    // A second connection pairs; the first one does not ride on its proof.
    Companion second(server().ListeningPort());
    ASSERT_TRUE(second.Send(AuthMessage(password, 1234)));
    Pump(
        server(), [&] { return false; }, 200);
    ASSERT_TRUE(first.Send(CutJobMessage("Redsail", {"SU47"})));
    Pump(
        server(), [&] { return false; }, 200);
    EXPECT_TRUE(cut.empty());

    ASSERT_TRUE(second.Send(CutJobMessage("Redsail", {"SU47", "UFUwLDA7"})));
    ASSERT_TRUE(Pump(server(), [&] { return cut.size() == 2; }));
    EXPECT_EQ(cut, (std::vector<std::string>{"IN;", "PU0,0;"}));
}

TEST_F(TabletFixture, AJobRightAfterTheProofInOneBlockIsRead)
{
    const CQN_WideString password("secret");
    commands->RequirePairing(true, password);
    Companion companion(server().ListeningPort());
    // Proof and job arrive together, so the reader has to go on with the rest of a block after a
    // command, and pairing must take effect before the next command is handled.
    ASSERT_TRUE(companion.Send(AuthMessage(password, 0) + CutJobMessage("Redsail", {"SU47"})));
    ASSERT_TRUE(Pump(server(), [&] { return cut.size() == 1; }));
}

// The cut runs inside the data callback while the progress window pumps the
// socket events, so the companion may hang up, and another one connect and
// send, before the callback returns.
TEST_F(TabletFixture, ACompanionThatHangsUpDuringItsCutLeavesTheServerWorking)
{
    auto first = std::make_unique<Companion>(server().ListeningPort());
    std::unique_ptr<Companion> second;
    commands->onCutJob = [&](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
        Cut(*job);
        // The callback runs again for the second companion's job; the check limits the hang-up to
        // the first time.
        if (!second) {
            first->Close();
            // Pump is entered again here while the outer data callback is still on the stack, so
            // the server drops the very client whose data it is handling.
            EXPECT_TRUE(Pump(server(), [&] { return server().ClientCount() == 0; }));
            // The new connection is likely to get the closed one's descriptor.
            second = std::make_unique<Companion>(server().ListeningPort());
            EXPECT_TRUE(Pump(server(), [&] { return server().ClientCount() == 1; }));
            EXPECT_TRUE(second->Send(CutJobMessage("Redsail", {"UFUwLDA7"})));
        }
        return true;
    };
    ASSERT_TRUE(first->Connected());
    ASSERT_TRUE(first->Send(CutJobMessage("Redsail", {"SU47"})));
    EXPECT_TRUE(Pump(server(), [&] { return cut.size() == 2; }));
    EXPECT_EQ(cut, (std::vector<std::string>{"IN;", "PU0,0;"}));
    // The one client left is the second. Had the server tidied up by descriptor number after the
    // callback, it could have dropped the newcomer.
    EXPECT_EQ(server().ClientCount(), 1u);
}

TEST(TabletServer, FailedListenAnnouncesNothing)
{
    CQN_LoopbackListener taken;
    CQN_FakeDnsSd::Record discovery;
    CQN_LocalNetworkServerBonjour server(std::make_unique<CQN_FakeDnsSd>(discovery), taken.Port());
    // The port is taken on the loopback address; binding every address fails.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(taken.Port());
    // Tries whether the system refuses this bind at all. If it lets both addresses share the port,
    // the server could start as well and the test has nothing to show.
    const bool free = bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
    close(probe);
    if (free)
        GTEST_SKIP() << "the system lets the port be bound twice";
    ASSERT_TRUE(server.SetServiceType(CQN_WideString("_veskmobile._tcp")));
    // A failed start must leave no registration, or companions would be sent to a port where this
    // server does not answer.
    EXPECT_FALSE(server.Start(2));
    EXPECT_TRUE(discovery.registered.empty());
    EXPECT_FALSE(server.IsRegistered());
    EXPECT_TRUE(server.Descriptors().empty());
}

TEST(TabletServer, MissingDaemonFailsCleanlyAndTypesAreBounded)
{
    CQN_FakeDnsSd::Record discovery;
    discovery.available = false;
    CQN_LocalNetworkServerBonjour server(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    EXPECT_FALSE(server.SetServiceType(CQN_WideString(std::string(144, 'x'))));
    EXPECT_TRUE(server.SetServiceType(CQN_WideString("_riousbprint._tcp")));
    EXPECT_FALSE(server.Start(1));
    EXPECT_FALSE(server.Start(2));
    EXPECT_TRUE(server.Descriptors().empty());
    EXPECT_FALSE(server.SendText(nullptr));
}

TEST(TabletServer, BlocksArriveInOrderOfAtMost2048Bytes)
{
    CQN_FakeDnsSd::Record discovery;
    CQN_LocalNetworkServerBonjour server(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(server.Start(2));
    std::string received;
    std::size_t largest = 0;
    server.dataCallback = [&](const std::uint8_t* bytes, std::size_t count, int, void*) {
        received.append(reinterpret_cast<const char*>(bytes), count);
        largest = std::max(largest, count);
    };
    Companion companion(server.ListeningPort());
    std::string sent(5000, '\0');
    // The pattern repeats after 251 bytes, which does not divide 2048: a block starting at byte
    // 2048 begins with value 40, so swapped or repeated blocks would be noticed. 5000 bytes take
    // at least three blocks.
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i % 251);
    ASSERT_TRUE(companion.Send(sent));
    ASSERT_TRUE(Pump(server, [&] { return received.size() == sent.size(); }));
    EXPECT_EQ(received, sent);
    EXPECT_LE(largest, 2048u);
}

TEST(Discovery, BrowsedServicesBecomePortsAndGoAway)
{
    CQN_FakeDnsSd::Record discovery;
    CQN_LocalNetworkServerBonjour browser(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    ASSERT_TRUE(browser.SetServiceType(CQN_WideString("_riousbprint._tcp")));
    ASSERT_TRUE(browser.Start(1));
    EXPECT_EQ(discovery.browsed, std::vector<std::string>{"_riousbprint._tcp"});
    CQN_DevicePortList empty;
    EXPECT_TRUE(AppendServicePorts(&browser, empty));
    EXPECT_TRUE(empty.IsEmpty());
    // An entry gives whether a service came or went, its name, address and port. Nothing changes
    // until ProcessBrowseResults applies the queue.
    discovery.pending = {{true, "Office", "10.0.0.5", 9100}, {true, "Studio", "10.0.0.6", 9100}};
    browser.ProcessBrowseResults();
    CQN_DevicePortList ports;
    AppendServicePorts(&browser, ports);
    ASSERT_EQ(ports.Count(), 2u);
    // The path holds the service name and not its address; the number is the position, counted
    // from 0.
    EXPECT_EQ(ports[1].path.ToUtf8(), "Studio");
    EXPECT_EQ(ports[1].number, 1);
    // Name and address both have to match for a removal by hand, whereas the browse result below
    // carries no address and still removes the service.
    EXPECT_FALSE(browser.RemoveService(CQN_WideString("Office"), CQN_WideString("10.0.0.9")));
    discovery.pending = {{false, "Office", {}, 0}};
    browser.ProcessBrowseResults();
    ASSERT_EQ(browser.Services().size(), 1u);
    EXPECT_EQ(browser.Services()[0]->name.ToUtf8(), "Studio");
}

// --- the reader -------------------------------------------------------------------------------

struct ReaderFixture : ::testing::Test
{
    Catalogue catalogue;
    CQN_VeskLocalNetworkCommandReader reader{&catalogue};
    std::vector<std::unique_ptr<CQN_VeskLocalNetworkCommand>> commands;

    void SetUp() override
    {
        catalogue.brand.name = "Redsail";
        reader.commandCallback = [this](std::unique_ptr<CQN_VeskLocalNetworkCommand> command, void*) {
            commands.push_back(std::move(command));
        };
    }
    void Feed(const std::string& bytes)
    {
        reader.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
};

TEST_F(ReaderFixture, APayloadCompletesHoweverTheBlocksAreSplit)
{
    const std::string payload(2000, 'x');
    const std::string message = "cmd:auth;2000;" + payload;
    Feed(message.substr(0, 700));
    // The head takes 14 bytes, so the message has 2014. After 700 and 1313 bytes one is
    // outstanding, and the command appears only with it.
    Feed(message.substr(700, 1313));
    EXPECT_TRUE(commands.empty());
    Feed(message.substr(2013));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->kind, CQN_VeskLocalNetworkCommand::Kind::Auth);
}

TEST_F(ReaderFixture, MalformedHeadsGiveNoCommand)
{
    // Wrong case, a negative or non-numeric length, an overlong name or length, and 268435457, one
    // above the largest length accepted. Each must also leave nothing held, or it would spoil the
    // next message.
    for (const std::string& message :
         {std::string("cmd:CUTJOB;4;abcd"), std::string("cmd:auth;-5;"),
          std::string("cmd:auth;x;abcdefghijkl"), "cmd:" + std::string(40, 'a') + ";4;abcd",
          "cmd:auth;" + std::string(40, '1') + ";", std::string("cmd:auth;268435457;")}) {
        Feed(message);
        EXPECT_TRUE(commands.empty()) << message;
        EXPECT_EQ(reader.Held(), 0u) << message;
    }
    // One byte per block is never a message: its first block is too short.
    for (const char c : AuthMessage(CQN_WideString("p"), 1234))
        Feed(std::string(1, c));
    EXPECT_TRUE(commands.empty());
}

TEST_F(ReaderFixture, MemoryGrowsWithTheBytesThatArriveNotWithTheDeclaredLength)
{
    // A head that declares the largest payload holds next to nothing, also
    // when it comes again.
    for (int head = 0; head < 4; ++head) {
        Feed("cmd:cutjob;268435456;");
        EXPECT_LT(reader.Capacity(), 4096u);
    }
    const std::string block(2048, 'x');
    for (int i = 0; i < 100; ++i)
        Feed(block);
    // One head of 21 bytes and 100 blocks of 2048 make 204821. The four heads count once, as a new
    // one replaces the last.
    EXPECT_EQ(reader.Held(), 21u + 100 * 2048);
    EXPECT_LT(reader.Capacity(), 2 * reader.Held() + 4096);
    EXPECT_TRUE(commands.empty());
}

TEST_F(ReaderFixture, ANewHeadDiscardsAnUnfinishedMessage)
{
    // Four of 100 payload bytes have come when the next head arrives. The code 4321 shows that
    // 0123 was not carried over.
    Feed("cmd:auth;100;0123");
    const std::string proof = AuthMessage(CQN_WideString("p"), 4321);
    Feed(proof);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(static_cast<CQN_VeskLocalNetworkCommand_Auth&>(*commands[0]).code, "4321");
}

TEST_F(ReaderFixture, CutJobsCollectTheChunksOfEverySession)
{
    const std::string document =
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
        "<vesk_cut_session><cutter company=\"Nobody\" model=\"X\" /><data c=\"SU47\" /></vesk_cut_session>\n"
        "<vesk_cut_session><cutter company=\"Redsail\" model=\"Pro\"><settings multicut=\"1\" /></cutter>"
        "<data c=\"SU47\" /><other /><data c=\"UFUwLDA7\" /></vesk_cut_session>\n</xml>\n";
    Feed("cmd:cutjob;" + std::to_string(document.size()) + ";" + document);
    ASSERT_EQ(commands.size(), 1u);
    const auto& job = static_cast<CQN_VeskLocalNetworkCommand_CutJob&>(*commands[0]);
    EXPECT_EQ(job.cutter, &catalogue.brand);
    // Three data elements give two chunks: the session for the company the catalogue does not know
    // adds none, and the unknown element is passed over.
    EXPECT_EQ(job.chunks, (std::vector<std::string>{"IN;", "PU0,0;"}));
    EXPECT_TRUE(catalogue.selected.empty()); // parsing changes no model
    Feed("cmd:cutjob;9;<notxml>");
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(ReaderFixture, DataThatIsNotBase64AddsNoChunk)
{
    // The chunks a strict Base64 decoder gives: bad characters, a misplaced
    // pad, a last group of one character and text after the pad are
    // refused. A last group of two or three characters may leave its pads
    // out. Line breaks of wrapped text are not data.
    std::string document = "<xml><vesk_cut_session><cutter company=\"Redsail\" />";
    // The first ten texts are refused as a whole: QUJDQ gives nothing although QUJD would decode.
    // The line break is written as a character reference because XML turns a plain one in an
    // attribute into a space.
    for (const char* text : {"@@@@", "QUJD!!!", "QUJ[", "QQ=A", "QQ==QQ==", "Q===", "Q", "QUJDQ", "QU=", "==",
                             "SU47", "QUI=", "QQ==", "UFUw&#10;LDA7", "", "QUJ", "QQ", "UFUw&#10;LDA"})
        document += std::string("<data c=\"") + text + "\" />";
    document += "</vesk_cut_session></xml>";
    Feed("cmd:cutjob;" + std::to_string(document.size()) + ";" + document);
    ASSERT_EQ(commands.size(), 1u);
    const auto& job = static_cast<CQN_VeskLocalNetworkCommand_CutJob&>(*commands[0]);
    // QUJ gives AB and drops the two spare bits, which need not be zero.
    EXPECT_EQ(job.chunks, (std::vector<std::string>{"IN;", "AB", "A", "PU0,0;", "", "AB", "A", "PU0,0"}));
}

TEST(Pairing, ProofsVerifyWithTheRightPasswordOnly)
{
    CQN_VeskLocalNetworkCommand_Auth proof;
    ASSERT_TRUE(proof.Compute(CQN_WideString("4711"), 123));
    EXPECT_EQ(proof.code, "123");
    EXPECT_EQ(proof.digest.size(), 64u);
    EXPECT_TRUE(proof.Verify(CQN_WideString("4711")));
    EXPECT_FALSE(proof.Verify(CQN_WideString("4712")));
    CQN_VeskLocalNetworkCommand_Auth padded;
    const std::string payload = "0123" + proof.digest;
    ASSERT_TRUE(padded.Parse(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
    EXPECT_TRUE(padded.Verify(CQN_WideString("4711"))); // 0123 reads as 123
    EXPECT_FALSE(padded.Parse(reinterpret_cast<const std::uint8_t*>("123456789"), 9));
    std::mt19937 generator(7);
    // Code 0 asks for a random one of four digits; the fixed seed makes the run repeatable.
    ASSERT_TRUE(proof.Compute(CQN_WideString("x"), 0, &generator));
    const int code = std::stoi(proof.code);
    EXPECT_GE(code, 1000);
    EXPECT_LE(code, 9999);
}

// --- network transports -----------------------------------------------------------------------

TEST(NetworkTransports, APrintServiceOnItsSecondPortGetsTheWholeJobAtSendJob)
{
    {
        // The job goes to the second port only when nothing answers on the first.
        const CQN_LoopbackListener first(9100);
        // The inner scope frees the port again, so that the transport's first attempt meets no
        // listener.
        if (!first.IsValid())
            GTEST_SKIP() << "port 9100 is in use on this computer";
    }
    CQN_LoopbackListener service(9101);
    if (!service.IsValid())
        GTEST_SKIP() << "port 9101 is in use on this computer";
    CQN_FakeDnsSd::Record discovery;
    CQN_LocalNetworkServerBonjour browser(std::make_unique<CQN_FakeDnsSd>(discovery), 0);
    // Announced with port 631, yet the job arrives on 9101: the transport takes the service's
    // address and uses ports of its own.
    browser.AddService(CQN_WideString("Plotter"), CQN_WideString("127.0.0.1"), 631);
    CQN_DeviceAccess access;
    access.printServiceBrowser = [&] { return static_cast<CQN_LocalNetworkServer*>(&browser); };
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericAirPrint transport(&brand, access);
    CQN_DevicePort port;
    port.kind = ConnectionKind::LocalNetwork;
    port.path = "Plotter";
    transport.SetPort(&port);
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    ASSERT_TRUE(service.Accept());
    std::string job(130, '\0');
    for (std::size_t i = 0; i < job.size(); ++i)
        job[i] = static_cast<char>('a' + i % 26);
    std::uint32_t written = 0;
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>(job.data()), 130, written));
    EXPECT_EQ(written, 130u);
    // Nothing has arrived although Write reported 130 bytes: they are kept until SendJob.
    EXPECT_EQ(service.ReadAll(100), "");
    ASSERT_TRUE(transport.SendJob());
    ASSERT_TRUE(transport.Close());
    EXPECT_EQ(service.ReadAll(), job);
}

TEST(NetworkTransports, TheCompanionTransportSendsOneCutJobMessage)
{
    // The receiving end is a tablet server of its own, found by discovery.
    CQN_FakeDnsSd::Record theirs;
    CQN_LocalNetworkServerBonjour receiver(std::make_unique<CQN_FakeDnsSd>(theirs), 0);
    ASSERT_TRUE(receiver.Start(2));
    Catalogue catalogue;
    // Has to equal the company the sending transport writes for its owner, or FindBrand returns
    // null and the job adds no chunks.
    catalogue.brand.name = "Example";
    CQN_TabletCommandService commands(receiver, catalogue);
    std::vector<std::string> received;
    commands.onCutJob = [&](std::unique_ptr<CQN_VeskLocalNetworkCommand_CutJob> job) {
        received = job->chunks;
        return true;
    };

    CQN_FakeDnsSd::Record ours;
    CQN_LocalNetworkServerBonjour directory(std::make_unique<CQN_FakeDnsSd>(ours), 0);
    directory.AddService(CQN_WideString("Tablet"), CQN_WideString("127.0.0.1"), receiver.ListeningPort());
    CQN_DeviceAccess access;
    access.companionDirectory = [&] { return static_cast<CQN_LocalNetworkServer*>(&directory); };
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericLocalNetwork transport(&brand, access);
    CQN_DevicePort port;
    port.kind = ConnectionKind::LocalNetwork;
    port.path = "Tablet";
    transport.SetPort(&port);
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    std::uint32_t written = 0;
    // Each write becomes a data element of its own, so the receiver gets the chunks with the same
    // boundaries.
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>("IN;"), 3, written));
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>("PU0,0;"), 6, written));
    ASSERT_TRUE(transport.SendJob());
    EXPECT_NE(
        transport.LastDocument().find("<data c=\"SU47\" />\n<data c=\"UFUwLDA7\" />\n</vesk_cut_session>"),
        std::string::npos)
        << transport.LastDocument();
    // SendJob came back before the receiver ran, so it does not wait for an answer from it.
    ASSERT_TRUE(Pump(receiver, [&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string>{"IN;", "PU0,0;"}));
    EXPECT_TRUE(transport.Close());

    CQN_DeviceAccess none;
    // Without a directory the name cannot be resolved, so Open fails, and SendJob then fails too.
    CQN_VeskDevice_GenericLocalNetwork orphan(&brand, none);
    orphan.SetPort(&port);
    EXPECT_FALSE(orphan.Open(CQN_CommSettings{}));
    EXPECT_FALSE(orphan.SendJob());
}

} // namespace
