// Speed goal of wide text: appending grows in amortised steps, so ten times
// the text costs about ten times the time, never the square.
#include "BenchSuite.h"

#include "foundation/text/WideString.h"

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

} // namespace

void RegisterBench_FoundationText(BenchSuite& suite)
{
    suite.Add("wide text: appending 100 MB vs 10 MB", 15.0,
              [] { return BenchSuite::Scaling([](int mb) { AppendText(mb); }, 10, 100); });
}
