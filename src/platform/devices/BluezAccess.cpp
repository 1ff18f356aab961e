// Classic Bluetooth through BlueZ.
#include "platform/devices/Bluetooth.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <cerrno>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// The RFCOMM channel of the device's serial port service; channel 1, where
/// most serial adapters listen, when the service record cannot be read.
std::uint8_t SerialPortChannel(const bdaddr_t& address)
{
    std::uint8_t channel = 1;
    bdaddr_t any{};
    // The all-zero local address lets the system choose the adapter. A device that cannot be
    // queried gets the default channel.
    sdp_session_t* session = sdp_connect(&any, &address, SDP_RETRY_IF_BUSY);
    if (session == nullptr)
        return channel;
    uuid_t service;
    sdp_uuid16_create(&service, SERIAL_PORT_SVCLASS_ID);
    sdp_list_t* search = sdp_list_append(nullptr, &service);
    // The range packs the first attribute id in the high half and the last in the low half: 0x0000
    // to 0xffff asks for all attributes. The lists store pointers to service and range on this
    // stack frame, so they are later freed without a function for their data.
    std::uint32_t range = 0x0000ffff;
    sdp_list_t* attributes = sdp_list_append(nullptr, &range);
    sdp_list_t* records = nullptr;
    if (sdp_service_search_attr_req(session, search, SDP_ATTR_REQ_RANGE, attributes, &records) == 0) {
        for (sdp_list_t* r = records; r != nullptr; r = r->next) {
            auto* record = static_cast<sdp_record_t*>(r->data);
            sdp_list_t* protocols = nullptr;
            if (sdp_get_access_protos(record, &protocols) == 0) {
                // Zero or less means the record names no RFCOMM channel, and the value so far
                // stays. The loop does not stop at a match, so the last record with a channel
                // decides.
                const int found = sdp_get_proto_port(protocols, RFCOMM_UUID);
                if (found > 0)
                    channel = static_cast<std::uint8_t>(found);
                // The protocols form a list of lists: the inner lists are freed first, then the
                // outer one.
                sdp_list_foreach(protocols, reinterpret_cast<sdp_list_func_t>(sdp_list_free), nullptr);
                sdp_list_free(protocols, nullptr);
            }
            sdp_record_free(record);
        }
        // The records were freed in the loop, so only the list nodes are left.
        sdp_list_free(records, nullptr);
    }
    sdp_list_free(search, nullptr);
    sdp_list_free(attributes, nullptr);
    sdp_close(session);
    return channel;
}

class Bluez final : public CQN_BluetoothAccess
{
public:
    std::vector<CQN_BluetoothPeer> Inquire(std::string& error) override
    {
        std::vector<CQN_BluetoothPeer> peers;
        const int adapter = hci_get_route(nullptr);
        if (adapter < 0) {
            error = "no Bluetooth adapter";
            return peers;
        }
        const int socket = hci_open_dev(adapter);
        if (socket < 0) {
            error = "the Bluetooth adapter cannot be opened";
            return peers;
        }
        constexpr int kMaxResponses = 120;
        // Starting as null makes hci_inquiry allocate the array, which bt_free releases below. The
        // inquiry length of 8 counts units of 1.28 s, or 10.24 s.
        inquiry_info* found = nullptr;
        // About ten seconds, flushing what earlier inquiries left.
        const int count = hci_inquiry(adapter, 8, kMaxResponses, nullptr, &found, IREQ_CACHE_FLUSH);
        // A failed inquiry gives a negative count, so the loop is skipped and the cleanup still
        // runs.
        for (int i = 0; i < count; ++i) {
            char address[19] = {};
            char name[248] = {};
            ba2str(&found[i].bdaddr, address);
            // Each name is a separate request that may wait 5000 ms, so three silent devices can
            // add 15 s. A device that does not answer is still listed, with an empty name.
            if (hci_read_remote_name(socket, &found[i].bdaddr, sizeof name, name, 5000) < 0)
                name[0] = '\0';
            // Bytes 0x04, 0x01, 0x1f become 0x1f0104.
            const std::uint8_t* kind = found[i].dev_class; // least significant byte first
            peers.push_back({address, name, kind[0] | static_cast<std::uint32_t>(kind[1]) << 8 |
                                                static_cast<std::uint32_t>(kind[2]) << 16});
        }
        if (count < 0)
            error = "the Bluetooth inquiry failed";
        bt_free(found);
        close(socket);
        return peers;
    }

    int ConnectSerialPort(const std::string& address, int& error) override
    {
        error = 0;
        sockaddr_rc target{};
        target.rc_family = AF_BLUETOOTH;
        if (str2ba(address.c_str(), &target.rc_bdaddr) != 0) {
            error = EINVAL;
            return -1;
        }
        // The channel lookup opens and closes its own connection to the device before the serial
        // one is made, so this call can block twice.
        target.rc_channel = SerialPortChannel(target.rc_bdaddr);
        const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
        if (fd < 0) {
            error = errno;
            return -1;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            // errno is saved before close, which may overwrite it.
            error = errno;
            close(fd);
            return -1;
        }
        return fd;
    }
};

} // namespace

CQN_BluetoothAccess& SystemBluetoothAccess()
{
    // Built on the first call and kept until the program exits; callers share it and must not
    // delete it.
    static Bluez access;
    return access;
}
