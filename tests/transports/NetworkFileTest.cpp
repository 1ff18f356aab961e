/*
 * Runs the TCP and file transports against real endpoints: a loopback listener that plays the
 * cutter, and files in the temporary and desktop folders. The tests set a target, open the
 * transport, push bytes through Send, close, and then compare what arrived at the other side.
 * Failed opens, a vanished peer and missing folders are covered as well. The file tests read
 * TMPDIR and HOME, so both must be set in the environment.
 */
#include "transports/FakeTransports.h"
#include "transports/GenericFile.h"
#include "transports/GenericTcp.h"
#include "transports/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

CQN_DevicePort TcpPort(const std::string& path)
{
    CQN_DevicePort port;
    port.kind = ConnectionKind::Tcp;
    port.path = CQN_WideString(path);
    return port;
}

// True only if Write succeeds and also reports the full length, so a short write counts as a
// failure.
bool Send(CQN_Device& device, const std::string& bytes)
{
    std::uint32_t written = 0;
    return device.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size()), written) &&
           written == bytes.size();
}

TEST(Tcp, AddressComesFromThePathOrTheSettingsPort)
{
    CQN_LoopbackListener cutter;
    ASSERT_TRUE(cutter.IsValid());
    CQN_FakeOwner brand;
    for (const bool portInPath : {true, false}) {
        CQN_VeskDevice_GenericTcp tcp(&brand);
        const CQN_DevicePort port =
            TcpPort(portInPath ? "127.0.0.1:" + std::to_string(cutter.Port()) : std::string("127.0.0.1"));
        tcp.SetPort(&port);
        CQN_CommSettings settings;
        // With the port in the path, the settings carry the decoy 1, so the open succeeds only if
        // the path wins. In the second round the path has no port and the settings must supply it.
        settings.tcpPort = portInPath ? 1 : cutter.Port();
        ASSERT_TRUE(tcp.Open(settings)) << portInPath;
        ASSERT_TRUE(cutter.Accept());
        ASSERT_TRUE(Send(tcp, "IN;PU0,0;"));
        ASSERT_TRUE(tcp.Close());
        EXPECT_EQ(cutter.ReadAll(), "IN;PU0,0;");
    }
}

TEST(Tcp, SetAddressServesWhenThePathIsEmpty)
{
    CQN_LoopbackListener cutter;
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericTcp tcp(&brand);
    // With neither a port record nor an address set, there is nothing to find.
    EXPECT_FALSE(tcp.Find(0, 0, {}));
    ASSERT_TRUE(tcp.SetAddress(CQN_WideString("127.0.0.1"), cutter.Port()));
    ASSERT_TRUE(tcp.Open(CQN_CommSettings{}));
    ASSERT_TRUE(cutter.Accept());
    // Large enough that one Write call has to carry on past partial sends by the socket.
    const std::string job(200000, 'x');
    ASSERT_TRUE(Send(tcp, job));
    ASSERT_TRUE(cutter.Send("ok"));
    std::uint8_t answer[8];
    std::uint32_t count = 0;
    ASSERT_TRUE(tcp.Read(answer, sizeof answer, count));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), count), "ok");
    tcp.Close();
    EXPECT_EQ(cutter.ReadAll().size(), job.size());
}

TEST(Tcp, ClosedPeerIsAnErrorNotTheEndOfTheProgram)
{
    CQN_LoopbackListener cutter;
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericTcp tcp(&brand);
    const CQN_DevicePort port = TcpPort("127.0.0.1:" + std::to_string(cutter.Port()));
    tcp.SetPort(&port);
    ASSERT_TRUE(tcp.Open(CQN_CommSettings{}));
    ASSERT_TRUE(cutter.Accept());
    cutter.CloseClient();
    std::uint8_t answer[4];
    // Starts at a non-zero value so that a Read which leaves the count untouched is noticed.
    std::uint32_t count = 9;
    EXPECT_TRUE(tcp.Read(answer, sizeof answer, count)); // the peer closed
    EXPECT_EQ(count, 0u);
    const std::string block(65536, 'y');
    bool failed = false;
    // The first writes after the peer has closed may still succeed, because the kernel merely
    // buffers them. The loop therefore allows up to 64 blocks, 4 MiB in all, for the error to
    // surface. By default such a write raises SIGPIPE, which would end the test process.
    for (int i = 0; i < 64 && !failed; ++i)
        failed = !Send(tcp, block);
    EXPECT_TRUE(failed);
}

TEST(Tcp, RefusedOrMalformedAddressFailsTheOpen)
{
    CQN_FakeOwner brand;
    std::uint16_t unused = 0;
    {
        // Borrows a free port number and gives it up at the end of the block, so that connecting
        // to it is refused.
        CQN_LoopbackListener probe;
        unused = probe.Port();
    }
    for (const std::string& path : {"127.0.0.1:" + std::to_string(unused), std::string("cutter.local:9100"),
                                    std::string("127.0.0.1:port")}) {
        CQN_VeskDevice_GenericTcp tcp(&brand);
        const CQN_DevicePort port = TcpPort(path);
        tcp.SetPort(&port);
        EXPECT_FALSE(tcp.Open(CQN_CommSettings{})) << path;
        EXPECT_FALSE(tcp.Close()) << path;
    }
}

TEST(FileTransport, WritesTheBytesUnchangedAndCountsThem)
{
    const std::filesystem::path target = std::filesystem::path(std::getenv("TMPDIR")) / "output.plt";
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericFile file(&brand);
    std::uint32_t written = 5;
    EXPECT_FALSE(file.Write(reinterpret_cast<const std::uint8_t*>("x"), 1, written));
    file.SetOutputPath(target.string());
    ASSERT_TRUE(file.Open(CQN_CommSettings{}));
    // The explicit length keeps the embedded NUL, at which a plain C string would stop after 12
    // bytes. The 17 bytes are 16 written characters plus the literal's own terminator.
    const std::string job("IN;\r\nPU0,0;\n\0\x1b.E", 17);
    ASSERT_TRUE(Send(file, job));
    ASSERT_TRUE(file.Close());
    // Closing a file that is already closed still reports success.
    EXPECT_TRUE(file.Close());
    std::ifstream in(target, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), job);

    CQN_VeskDevice_GenericFile nowhere(&brand);
    // Open does not create a missing parent folder; it fails.
    nowhere.SetOutputPath((target.parent_path() / "missing" / "output.plt").string());
    EXPECT_FALSE(nowhere.Open(CQN_CommSettings{}));
}

TEST(FileTransport, DefaultsToTheDesktop)
{
    const std::filesystem::path desktop = std::filesystem::path(std::getenv("HOME")) / "Desktop";
    std::filesystem::create_directories(desktop);
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericFile file(&brand);
    ASSERT_TRUE(file.Open(CQN_CommSettings{}));
    ASSERT_TRUE(Send(file, "PU;"));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(std::filesystem::exists(desktop / "output.plt"));
}

// With no desktop folder the file goes to the temporary folder, and the log
// tells where: the transport itself shows the user nothing.
TEST(FileTransport, WithoutADesktopTheLogNamesTheFileInTheTemporaryFolder)
{
    const std::filesystem::path temporary(std::getenv("TMPDIR"));
    const std::filesystem::path missing = temporary / "no-desktop-here";
    // Another test writes the same path, and a leftover file would satisfy the existence check
    // below.
    std::filesystem::remove(temporary / "output.plt");
    const char* before = std::getenv("XDG_DESKTOP_DIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = before != nullptr ? before : "";
    ASSERT_EQ(setenv("XDG_DESKTOP_DIR", missing.c_str(), 1), 0);
    CQN_TestLog log;
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericFile file(&brand);
    file.SetLog(log.Log());
    const bool opened = file.Open(CQN_CommSettings{});
    // Results are kept and asserted after the variable is restored: a failing ASSERT returns at
    // once and would leave the changed environment to later tests.
    const bool sent = opened && Send(file, "PU;") && file.Close();
    if (before != nullptr)
        setenv("XDG_DESKTOP_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_DESKTOP_DIR");
    ASSERT_TRUE(sent);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::exists(temporary / "output.plt"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Output file: " + (temporary / "output.plt").string()});
}

} // namespace
