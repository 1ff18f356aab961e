// Speed goal of wide text: appending grows in amortised steps, so ten times
// the text costs about ten times the time, never the square.
#include "BenchSuite.h"

#include "foundation/text/WideString.h"

#include <algorithm>
#include <malloc.h>
#include <string>

namespace {

/// Appends `megabytes` of text (UTF-16 bytes) in pieces and by character.
void AppendText(int megabytes)
{
    const std::u16string piece = u"The quick brown fox jumps over the lazy dog, 0123456789.\n";
    const std::size_t target = static_cast<std::size_t>(megabytes) * 1024 * 1024 / sizeof(char16_t);
    CQN_WideString text;
    while (text.Length() < target) {
        text.Append(piece);
        text.AppendChar(u'|');
    }
    if (text.Length() < target)
        std::abort();
}

/// Seconds that appending takes, the best of three runs. Before each run the
/// heap gives its free memory back: the large text lives in blocks mapped
/// for it alone, and without the trim the small one would reuse pages that
/// earlier goals left in the heap, so both sizes start alike.
double AppendSeconds(int megabytes)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        malloc_trim(0);
        best = std::min(best, BenchSuite::Seconds([megabytes] { AppendText(megabytes); }, 1));
    }
    return best;
}

} // namespace

void RegisterBench_FoundationText(BenchSuite& suite)
{
    suite.Add("wide text: appending 100 MB vs 10 MB", 15.0,
              [] { return BenchSuite::Ratio(AppendSeconds(100), AppendSeconds(10)); });
}
