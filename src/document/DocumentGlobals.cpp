/*
 * Keeps the document code's process-wide state: a change counter, one settable cutter pointer and
 * two objects built on first use. The pointer is null until set and is never deleted here, so its
 * owner must outlive its use.
 */
#include "document/CurrentCutter.h"
#include "document/CutOrderSettings.h"
#include "document/DocumentTypes.h"
#include "document/page/PageOperations.h"

#include "model/object/ObjectTypes.h"

void BumpDocumentChangeCounter()
{
    ++ChangeCounter;
}

namespace {
CQN_VeskCurrentCutter* g_cutter = nullptr;
} // namespace

CQN_VeskCurrentCutter* GetCurrentCutterSource()
{
    return g_cutter;
}

void SetCurrentCutterSource(CQN_VeskCurrentCutter* source)
{
    g_cutter = source;
}

CQN_VeskCutOrderSettings& DefaultCutOrderSettings()
{
    static CQN_VeskCutOrderSettings defaults;
    return defaults;
}

CQN_VeskPageOperations& PageOperations()
{
    static CQN_VeskPageOperations operations;
    return operations;
}
