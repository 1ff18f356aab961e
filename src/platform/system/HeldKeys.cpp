#include "platform/system/HeldKeys.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace vd::platform {

namespace {

/// A capital Latin letter's symbol becomes the small one's.
std::uint32_t SmallForm(std::uint32_t symbol)
{
    return symbol >= 0x41 && symbol <= 0x5a ? symbol + 0x20 : symbol;
}

} // namespace

std::vector<KeySymbol> KeysHeldIn(const std::array<std::uint8_t, 32>& keymap, int firstCode,
                                  int symbolsPerCode, std::span<const std::uint32_t> symbols,
                                  std::span<const KeySymbol> asked)
{
    std::vector<KeySymbol> held;
    if (symbolsPerCode <= 0 || firstCode < 0)
        return held;
    const std::size_t perCode = static_cast<std::size_t>(symbolsPerCode);
    const std::size_t codes = symbols.size() / perCode;
    for (std::size_t i = 0; i < codes; ++i) {
        const std::size_t code = static_cast<std::size_t>(firstCode) + i;
        if (code >= keymap.size() * 8)
            break;
        if ((keymap[code / 8] & (1u << (code % 8))) == 0)
            continue;
        for (std::size_t k = 0; k < perCode; ++k) {
            const std::uint32_t symbol = SmallForm(symbols[i * perCode + k]);
            for (const KeySymbol key : asked)
                if (symbol == static_cast<std::uint32_t>(key) &&
                    std::find(held.begin(), held.end(), key) == held.end())
                    held.push_back(key);
        }
    }
    return held;
}

std::vector<KeySymbol> KeysHeldAmong(std::span<const KeySymbol> asked)
{
    const char* display = std::getenv("DISPLAY");
    if (asked.empty() || display == nullptr || *display == '\0')
        return {};
    const auto disconnect = [](xcb_connection_t* c) { xcb_disconnect(c); };
    const std::unique_ptr<xcb_connection_t, decltype(disconnect)> connection(xcb_connect(display, nullptr),
                                                                             disconnect);
    if (connection == nullptr || xcb_connection_has_error(connection.get()) != 0)
        return {};
    xcb_connection_t* c = connection.get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup == nullptr || setup->max_keycode < setup->min_keycode)
        return {};
    const auto keymapCookie = xcb_query_keymap(c);
    const auto mappingCookie = xcb_get_keyboard_mapping(
        c, setup->min_keycode, static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1));
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymapReply(
        xcb_query_keymap_reply(c, keymapCookie, nullptr), &std::free);
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mappingReply(
        xcb_get_keyboard_mapping_reply(c, mappingCookie, nullptr), &std::free);
    if (keymapReply == nullptr || mappingReply == nullptr)
        return {};
    std::array<std::uint8_t, 32> keymap{};
    std::copy(std::begin(keymapReply->keys), std::end(keymapReply->keys), keymap.begin());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mappingReply.get());
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mappingReply.get());
    if (length <= 0 || symbols == nullptr)
        return {};
    return KeysHeldIn(keymap, setup->min_keycode, mappingReply->keysyms_per_keycode,
                      std::span<const std::uint32_t>(symbols, static_cast<std::size_t>(length)), asked);
}

} // namespace vd::platform
