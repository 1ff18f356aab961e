#include "devicedialogs/controller/DeviceSession.h"

#include "cutui/CutHost.h"
#include "cutters/Cutter.h"
#include "document/Document.h"
#include "drivers/Device.h"

CQN_VeskCutContext DocumentCutContext(const CQN_VeskDocument* document)
{
    CQN_VeskCutContext context;
    context.orientation = 1;
    if (document != nullptr) {
        context.orientation = static_cast<std::int32_t>(document->orientation);
        context.matWidth = document->mat_wu / 1000.0;
        context.matHeight = document->mat_hu / 1000.0;
    }
    return context;
}

bool ConnectForDialog(CQN_VeskDevice& driver, const CQN_VeskDocument* document, CQN_VeskCutHost& host,
                      int driverType, CQN_Dialog* owner)
{
    if (driver.Connect(DocumentCutContext(document), driver.progress))
        return true;
    host.ShowCutError(driverType, static_cast<int>(driver.error), owner);
    return false;
}

int DriverTypeOf(const CQN_VeskCutter* brand)
{
    return brand != nullptr ? static_cast<int>(brand->GetBrandId()) : 0;
}
