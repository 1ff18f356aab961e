/*
 * Keeps the registered page codec and the asset hooks in function-local statics, each built on the
 * first call that asks for it.
 */
#include "document/undo/PageCodec.h"

namespace {

std::unique_ptr<CQN_VeskPageCodec>& Codec()
{
    static std::unique_ptr<CQN_VeskPageCodec> codec;
    return codec;
}

} // namespace

const CQN_VeskPageCodec* GetPageCodec()
{
    return Codec().get();
}

void RegisterPageCodec(std::unique_ptr<CQN_VeskPageCodec> codec)
{
    Codec() = std::move(codec);
}

CQN_VeskAssetReferences& AssetReferences()
{
    static CQN_VeskAssetReferences hooks;
    return hooks;
}
