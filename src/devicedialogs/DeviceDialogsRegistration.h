#pragma once
/// Registers the device dialogs: their templates and, for each dialog class
/// of the family tables (cutui/dialogs/DeviceDialogs.h), the factory that
/// makes it for the cut flow. Called by the application, the probe and the
/// tests alike; a second call changes nothing.
void RegisterDeviceDialogs();
