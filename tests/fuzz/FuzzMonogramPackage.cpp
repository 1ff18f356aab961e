// The monogram frame and text packages, fed any bytes as a single package
// and as a bundle of each kind, read as the monogram library reads them and
// opened with the package key of the settings.
#include "FuzzSupport.h"

#include "foundation/files/FilePath.h"
#include "generators/monogram/MonogramPackages.h"
#include "library/ContentContext.h"

#include <memory>

namespace {

void ReadSingle(CQN_VeskFileEntryVeskMonogram& entry, const CQN_FilePath& path,
                const CQN_VeskContentContext& context)
{
    if (!entry.ReadPackageFile(path, &context))
        return;
    entry.CollectDesignNames();
    (void)entry.LoadDesignAtIndex(0, &context);
}

void ReadBundle(CQN_VeskFileEntryFolderVeskBundleMonogram& bundle, const CQN_FilePath& path,
                const CQN_VeskContentContext& context)
{
    if (!bundle.ReadBundle(path, &context))
        return;
    for (const EntryPtr& part : bundle.Children()) {
        auto& monogram = static_cast<CQN_VeskFileEntryVeskMonogram&>(*part);
        monogram.CollectDesignNames();
        (void)monogram.LoadDesignAtIndex(0, &context);
        if (auto* text = dynamic_cast<CQN_VeskFileEntryVeskMonogramText*>(part.get()))
            (void)text->GetLetterCount();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CQN_VeskContentContext context{LoadContentKey()};
    const CQN_FilePath frame(fuzz::WriteScratch(data, size, ".veskmgf"));
    const CQN_FilePath text(fuzz::WriteScratch(data, size, ".veskmgt"));
    {
        CQN_VeskFileEntryVeskMonogramFrame entry;
        ReadSingle(entry, frame, context);
    }
    {
        CQN_VeskFileEntryVeskMonogramText entry;
        ReadSingle(entry, text, context);
        (void)entry.GetLetterCount();
    }
    {
        auto bundle = std::make_shared<CQN_VeskFileEntryFolderVeskBundleMonogramFrame>();
        ReadBundle(*bundle, frame, context);
    }
    {
        auto bundle = std::make_shared<CQN_VeskFileEntryFolderVeskBundleMonogramText>();
        ReadBundle(*bundle, text, context);
    }
    return 0;
}
