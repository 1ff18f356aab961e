#include "platform/system/MessagePort.h"

#include "support/platform/MessageClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using vd::platform::MessagePort;

/// A port in a private folder of the test, with the lines it heard.
class MessagePortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("vardeno-port-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "messages").string();
    }
    void TearDown() override
    {
        port.Stop();
        std::filesystem::remove_all(folder);
    }

    bool Listen(MessagePort& on)
    {
        return on.Listen(path, [this](std::string line) {
            const std::lock_guard<std::mutex> hold(lock);
            heard.push_back(std::move(line));
            changed.notify_all();
        });
    }
    /// Waits until the line was heard (the port reads one connection after
    /// another, so everything sent before it has been read too).
    std::vector<std::string> HeardUpTo(const std::string& last)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_for(hold, std::chrono::seconds(10),
                         [&] { return !heard.empty() && heard.back() == last; });
        return heard;
    }

    std::filesystem::path folder;
    std::string path;
    MessagePort port;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> heard;
};

// Every line ended by a newline is one message, in the order sent, several
// to a connection; text after the last newline is no message.
TEST_F(MessagePortTest, HearsEachLineOfEachConnection)
{
    ASSERT_TRUE(Listen(port));
    struct stat st
    {
    };
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only its owner may connect";

    ASSERT_TRUE(SendToMessagePort(path, "1000 heart\n1012 /a b/c.svg\n"));
    ASSERT_TRUE(SendToMessagePort(path, "\n32823\nunfinished"));
    ASSERT_TRUE(SendToMessagePort(path, "last\n"));
    EXPECT_EQ(HeardUpTo("last"),
              (std::vector<std::string>{"1000 heart", "1012 /a b/c.svg", "", "32823", "last"}));
}

// A line of the longest length is heard whole; one byte more ends its
// connection, so nothing after it on that connection is heard, and the
// port goes on listening.
TEST_F(MessagePortTest, ALineOverTheLimitEndsItsConnection)
{
    ASSERT_TRUE(Listen(port));
    const std::string longest(MessagePort::kMaxLineBytes, 'a');
    const std::string over(MessagePort::kMaxLineBytes + 1, 'b');
    ASSERT_TRUE(SendToMessagePort(path, longest + "\n"));
    (void)SendToMessagePort(path, over + "\nafter\n");
    (void)SendToMessagePort(path, over + over); // never a newline
    ASSERT_TRUE(SendToMessagePort(path, "next\n"));
    EXPECT_EQ(HeardUpTo("next"), (std::vector<std::string>{longest, "next"}));
}

// One program listens at a time: a second port is refused while the first
// lives, takes over the socket an ended run left, and never removes a file
// that is not a socket. Stopping removes the socket.
TEST_F(MessagePortTest, OneListenerAtAPath)
{
    ASSERT_TRUE(Listen(port));
    MessagePort second;
    EXPECT_FALSE(Listen(second)) << "the first still listens";
    ASSERT_TRUE(SendToMessagePort(path, "to the first\n"));
    EXPECT_EQ(HeardUpTo("to the first").size(), 1u);

    port.Stop();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(SendToMessagePort(path, "x\n"));

    // A socket file nobody answers at, as a killed run leaves it.
    const int left = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(left); // the file stays, with no one behind it
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(Listen(second)) << "a left-over socket is taken over";
    ASSERT_TRUE(SendToMessagePort(path, "to the second\n"));
    EXPECT_EQ(HeardUpTo("to the second").back(), "to the second");
    second.Stop();

    std::ofstream(path) << "a user's file";
    MessagePort third;
    EXPECT_FALSE(Listen(third));
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << "not a socket: left alone";
}

} // namespace
