#pragma once
/// The cutter brand as its connection sees it. The cutter catalogue's brand
/// class implements this interface, so that the connection holder and the
/// transports below the catalogue can ask the brand what they need without
/// depending on it: its name, its current model, the connection kind and port
/// that model remembers, and its `cutter` element for a cut session.
///
/// Borrowed by holders and transports; the catalogue owns the brand.

#include "transports/Device.h"

class CQN_XmlWriter;

class CQN_TransportOwner
{
public:
    virtual ~CQN_TransportOwner() = default;

    /// The brand's name, as the catalogue stores it.
    [[nodiscard]] virtual CQN_WideString GetOwnerName() const = 0;
    /// The current model's index within the brand (0 for the first).
    [[nodiscard]] virtual int GetCurrentModelIndex() const = 0;
    /// False for a brand without models: it has no current settings.
    [[nodiscard]] virtual bool HasCurrentSettings() const = 0;
    /// The current model's connection kind; a stored code outside 0 to 11 is
    /// passed on as it is.
    [[nodiscard]] virtual ConnectionKind GetCurrentConnectionKind() const = 0;
    /// The current model's port for its current kind (kinds 0, 9, 10, 11 and
    /// unknown codes share the USB port).
    [[nodiscard]] virtual CQN_DevicePort GetCurrentPort() const = 0;
    /// The current model's port of one kind (the saga_arms_server port, say).
    [[nodiscard]] virtual CQN_DevicePort GetPortOfKind(ConnectionKind kind) const = 0;
    /// Writes the `cutter` element of a cut-session document: the brand by
    /// its name, as the reader of such documents finds it, and its current
    /// model.
    virtual bool WriteCutSessionCutter(CQN_XmlWriter& writer) const = 0;
    /// The brand's default network address for a TCP connection (a setting;
    /// empty when none is set). Only a few brands have one.
    [[nodiscard]] virtual CQN_WideString GetDefaultCutterAddress() const { return {}; }
};
