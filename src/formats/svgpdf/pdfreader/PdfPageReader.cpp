#include "formats/svgpdf/pdfreader/PdfPageReader.h"

#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "formats/svgpdf/pdfreader/PdfShading.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"

#include <openssl/provider.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// --- Graphics states ---------------------------------------------------------------------------

void CopyGraphicsState(PdfGraphicsState& destination, const PdfGraphicsState& source)
{
    destination.fill = source.fill ? std::make_unique<PdfColorSpace>(*source.fill) : nullptr;
    destination.stroke = source.stroke ? std::make_unique<PdfColorSpace>(*source.stroke) : nullptr;
    std::copy(std::begin(source.fillRgb), std::end(source.fillRgb), std::begin(destination.fillRgb));
    destination.rootGroup = source.rootGroup;
    destination.softMask = source.softMask;
    destination.currentGroup = source.currentGroup;
    destination.blendMode = source.blendMode;
    destination.strokeAlpha = source.strokeAlpha;
    destination.fillAlpha = source.fillAlpha;
    destination.softMaskActive = source.softMaskActive;
    destination.softMaskName = source.softMaskName;
    destination.softMaskGroup = source.softMaskGroup;
    destination.text = source.text;
}

PdfGraphicsState& CurrentGraphicsState(PdfPageReader& reader)
{
    if (reader.current == nullptr) {
        auto state = std::make_unique<PdfGraphicsState>();
        state->reader = &reader;
        reader.current = state.get();
        reader.states.push_back(std::move(state));
    }
    return *reader.current;
}

void PushGraphicsState(PdfPageReader& reader)
{
    if (reader.states.size() >= PdfImportBudget::kMaxSavedStates)
        throw PdfTooLarge();
    const PdfGraphicsState& from = CurrentGraphicsState(reader);
    auto state = std::make_unique<PdfGraphicsState>();
    state->reader = &reader;
    CopyGraphicsState(*state, from);
    reader.current = state.get();
    reader.states.push_back(std::move(state));
}

void PopGraphicsState(PdfPageReader& reader)
{
    if (reader.states.size() < 2) {
        // An unbalanced Q starts again from defaults instead of failing.
        reader.states.clear();
        reader.current = nullptr;
        return;
    }
    std::unique_ptr<PdfGraphicsState> removed = std::move(reader.states.back());
    reader.states.pop_back();
    reader.current = reader.states.back().get();
    if (removed->softMask != nullptr && removed->softMask != reader.current->softMask &&
        reader.callbacks.EndSoftMaskGroup != nullptr)
        reader.callbacks.EndSoftMaskGroup(reader.userData, reader.current, true);
}

bool SetStateFillColor(PdfGraphicsState& state, const PdfColorSpace* colour, bool copy)
{
    if (copy && colour != nullptr)
        state.fill = std::make_unique<PdfColorSpace>(*colour);
    else
        state.fill.reset(const_cast<PdfColorSpace*>(colour));
    return true;
}

bool SetStateStrokeColor(PdfGraphicsState& state, const PdfColorSpace* colour, bool copy)
{
    if (copy && colour != nullptr)
        state.stroke = std::make_unique<PdfColorSpace>(*colour);
    else
        state.stroke.reset(const_cast<PdfColorSpace*>(colour));
    return true;
}

void PushResourceDictionary(PdfPageReader& reader, PdfObject* object)
{
    if (object == nullptr || !object->IsDictionary())
        return;
    if (std::find(reader.resources.begin(), reader.resources.end(), object) != reader.resources.end())
        return;
    reader.resources.push_back(object);
}

// --- Record and entry points --------------------------------------------------------------------

PdfPageReader::PdfPageReader() = default;
PdfPageReader::~PdfPageReader() = default;

PdfPageReader* InitPdfPageReader(PdfPageReader& reader)
{
    ReleasePdfPageReader(reader);
    reader.userData = nullptr;
    reader.callbacks = PdfReaderCallbacks{};
    reader.currentFont = nullptr;
    reader.currentFontSize = 12;
    reader.pageRotation = 0;
    std::fill(std::begin(reader.pageBox), std::end(reader.pageBox), 0.0);
    std::fill(std::begin(reader.cropBox), std::end(reader.cropBox), 0.0);
    reader.fontsParsed = 0;
    reader.cellsTokenized = 0;
    return &reader;
}

namespace {

/// Drops every record that points into the document being read.
void ForgetDocument(PdfPageReader& reader)
{
    reader.textObjects.clear();
    for (const std::unique_ptr<PdfGraphicsState>& state : reader.states)
        state->text.font.reset();
    reader.fontList.clear();
    reader.fontCache.clear();
    reader.resources.clear();
    reader.pageResources = nullptr;
    reader.pendingShading.clear();
    reader.pendingExtGState.clear();
    reader.pendingXObject.clear();
    reader.pendingFont.clear();
    reader.contentChain.clear();
    reader.markedContent.clear();
    reader.hiddenMarks = 0;
    reader.patternCells.clear();
    reader.lastFontLookup = {};
    reader.currentFont = nullptr;
    reader.document = nullptr;
    reader.page = nullptr;
}

} // namespace

void ReleasePdfPageReader(PdfPageReader& reader)
{
    ForgetDocument(reader);
    reader.states.clear();
    reader.current = nullptr;
    reader.softMasks.clear();
    reader.groups.clear();
}

namespace {

/// The budget of the read in progress on this thread, for the decoding
/// helpers that are not handed the reader.
thread_local PdfImportBudget* activeBudget = nullptr;

/// Makes the reader's budget the one that decoding charges, for one read.
class BudgetScope
{
public:
    explicit BudgetScope(PdfPageReader& reader) : previous_(activeBudget)
    {
        reader.budget = PdfImportBudget{};
        reader.tooLarge = false;
        activeBudget = &reader.budget;
    }
    ~BudgetScope() { activeBudget = previous_; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    PdfImportBudget* previous_;
};

/// PoDoFo decrypts with OpenSSL, whose RC4 (the cipher of most encrypted
/// files, also of those that only an owner password protects) lives in its
/// legacy provider. Loading a provider by name stops the default one from
/// loading by itself, so both are loaded, once for the process, and given
/// back when it ends.
void EnableLegacyCiphers()
{
    struct Providers
    {
        OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        Providers() = default;
        Providers(const Providers&) = delete;
        Providers& operator=(const Providers&) = delete;
        ~Providers()
        {
            for (OSSL_PROVIDER* provider : {legacy, standard})
                if (provider != nullptr)
                    (void)OSSL_PROVIDER_unload(provider);
        }
    };
    static const Providers providers;
}

/// Object numbers a rebuilt cross-reference table takes: PoDoFo's own limit.
constexpr long kMaxRebuiltObject = 8388607;

bool IsPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

/// The digits that end just before `end`, skipping the white space before
/// them; their start, or npos when there are none.
size_t NumberBefore(std::string_view bytes, size_t end, long& value)
{
    size_t at = end;
    while (at > 0 && IsPdfSpace(bytes[at - 1]))
        --at;
    if (at == end)
        return std::string_view::npos; // "obj" must follow white space
    const size_t last = at;
    while (at > 0 && at + 10 > last && bytes[at - 1] >= '0' && bytes[at - 1] <= '9')
        --at;
    if (at == last || (at > 0 && bytes[at - 1] >= '0' && bytes[at - 1] <= '9'))
        return std::string_view::npos;
    if (std::from_chars(bytes.data() + at, bytes.data() + last, value).ec != std::errc())
        return std::string_view::npos;
    return at;
}

/// The text of the last "/Key ..." reference (or array, for /ID) in the file's trailers or
/// cross-reference streams, or empty.
std::string LastEntry(std::string_view bytes, std::string_view key)
{
    for (size_t from = bytes.size(); from > 0;) {
        const size_t at = bytes.rfind(key, from - 1);
        if (at == std::string_view::npos)
            break;
        from = at;
        const size_t end = at + key.size();
        if (end < bytes.size() && (std::isalnum(static_cast<unsigned char>(bytes[end])) != 0))
            continue; // a longer name
        if (key == "/ID") {
            // Each look stays within a few bytes of the key, however large the file.
            const std::string_view after = bytes.substr(end, 512);
            const size_t open = after.find_first_not_of(" \r\n\t");
            const size_t close = after.find(']');
            if (open != std::string_view::npos && after[open] == '[' && close != std::string_view::npos &&
                close > open)
                return std::string(bytes.substr(at, end + close + 1 - at));
        } else {
            const std::string_view after = bytes.substr(end, 32);
            const size_t r = after.find('R');
            if (r != std::string_view::npos &&
                after.substr(0, r).find_first_not_of(" \r\n\t0123456789") == std::string_view::npos)
                return std::string(bytes.substr(at, end + r + 1 - at));
        }
    }
    return {};
}

/// The file with a cross-reference table rebuilt from where its objects
/// start ("n g obj"), as readers do for a file whose table is damaged; empty
/// when no object or no catalogue is found. Bytes before the header go.
std::string RebuildCrossReference(std::string_view bytes)
{
    const size_t header = bytes.find("%PDF-");
    if (header == std::string_view::npos)
        return {};
    bytes = bytes.substr(header);
    std::map<long, std::pair<size_t, long>> objects; // number: offset, generation; the last one wins
    for (size_t at = bytes.find("obj"); at != std::string_view::npos; at = bytes.find("obj", at + 3)) {
        if (at + 3 < bytes.size() && !IsPdfSpace(bytes[at + 3]) && bytes[at + 3] != '<' &&
            bytes[at + 3] != '[' && bytes[at + 3] != '/')
            continue; // "objects", "endobj" is caught below
        long generation = 0, number = 0;
        const size_t g = NumberBefore(bytes, at, generation);
        const size_t n = g != std::string_view::npos ? NumberBefore(bytes, g, number) : g;
        if (n == std::string_view::npos || number <= 0 || number > kMaxRebuiltObject || generation > 65535)
            continue;
        objects[number] = {n, generation};
    }
    const std::string root = LastEntry(bytes, "/Root");
    if (objects.empty() || root.empty())
        return {};
    std::string out(bytes);
    out += "\n";
    const size_t table = out.size();
    out += "xref\n0 1\n0000000000 65535 f \n";
    for (auto run = objects.begin(); run != objects.end();) {
        auto end = run;
        long count = 0;
        while (end != objects.end() && end->first == run->first + count) {
            ++end;
            ++count;
        }
        out += std::to_string(run->first) + " " + std::to_string(count) + "\n";
        for (; run != end; ++run) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "%010zu %05ld n \n", run->second.first, run->second.second);
            out += entry;
        }
    }
    out += "trailer\n<< /Size " + std::to_string(objects.rbegin()->first + 1) + " " + root;
    for (const char* key : {"/Info", "/Encrypt", "/ID"})
        if (const std::string entry = LastEntry(bytes, key); !entry.empty())
            out += " " + entry;
    out += " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return out;
}

/// Loads the file; null when PoDoFo cannot read it or the file is refused
/// before PoDoFo sees it (nested too deeply for its parser, or asking for
/// more than the budget while it loads; `tooLarge` then tells which).
std::unique_ptr<PdfMemDocument> LoadDocument(const CQN_FilePath& path, PdfImportBudget& budget,
                                             bool& tooLarge)
{
    tooLarge = false;
    // The library's own messages would reach the terminal.
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    std::ifstream in(path.GetPathUtf8(), std::ios::binary | std::ios::ate);
    if (!in)
        return nullptr;
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return nullptr;
    if (static_cast<uint64_t>(size) > PdfImportBudget::kMaxBytes) {
        tooLarge = true;
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size))
        return nullptr;
    switch (CheckPdfFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), budget)) {
    case PdfFileVerdict::TooDeep:
        return nullptr;
    case PdfFileVerdict::TooLarge:
        tooLarge = true;
        return nullptr;
    case PdfFileVerdict::Readable:
        break;
    }
    if (bytes.find("/Encrypt") != std::string::npos)
        EnableLegacyCiphers();
    const auto load = [](const std::string& buffer) -> std::unique_ptr<PdfMemDocument> {
        try {
            auto document = std::make_unique<PdfMemDocument>();
            document->LoadFromBuffer(buffer.data(), static_cast<long>(buffer.size()));
            return document;
        } catch (const PdfError&) {
            return nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    if (std::unique_ptr<PdfMemDocument> document = load(bytes))
        return document;
    // Once more with the table rebuilt: the same checks hold, the objects are the same.
    const std::string rebuilt = RebuildCrossReference(bytes);
    if (rebuilt.empty() || rebuilt.size() > PdfImportBudget::kMaxBytes)
        return nullptr;
    return load(rebuilt);
}

} // namespace

int GetPdfPageCount(PdfPageReader& reader, const CQN_FilePath& path)
{
    PdfImportBudget budget;
    std::unique_ptr<PdfMemDocument> document = LoadDocument(path, budget, reader.tooLarge);
    if (!document)
        return 0;
    reader.document = document.get();
    int count = 0;
    try {
        count = document->GetPageCount();
    } catch (const PdfError&) {
        count = 0;
    }
    reader.document = nullptr;
    return count;
}

bool ReadPdfPage(PdfPageReader& reader, const CQN_FilePath& path, int pageIndex)
{
    const BudgetScope scope(reader);
    reader.wasCancelled = false;
    reader.brokenContent = false;
    std::unique_ptr<PdfMemDocument> document = LoadDocument(path, reader.budget, reader.tooLarge);
    if (!document)
        return false;
    bool result = false;
    reader.document = document.get();
    try {
        if (reader.cancelled && reader.cancelled())
            throw PdfCancelled();
        if (pageIndex < 0 || pageIndex >= document->GetPageCount())
            throw PdfError(PoDoFo::ePdfError_PageNotFound);
        PdfPage* page = document->GetPage(pageIndex);
        if (page == nullptr)
            throw PdfError(PoDoFo::ePdfError_PageNotFound);
        reader.page = page;
        const PdfRect box = page->GetMediaBox();
        reader.pageBox[0] = box.GetLeft();
        reader.pageBox[1] = box.GetBottom() + box.GetHeight();
        reader.pageBox[2] = box.GetLeft() + box.GetWidth();
        reader.pageBox[3] = box.GetBottom();
        if (reader.callbacks.SetPageBox != nullptr)
            reader.callbacks.SetPageBox(reader.pageBox, reader.userData);
        {
            // A crop box shows no more than the media box holds; one that
            // misses it shows nothing.
            const PdfRect crop = page->GetCropBox();
            const auto lowHigh = [](double a, double length) {
                return std::pair{std::min(a, a + length), std::max(a, a + length)};
            };
            const auto [mx0, mx1] = lowHigh(box.GetLeft(), box.GetWidth());
            const auto [my0, my1] = lowHigh(box.GetBottom(), box.GetHeight());
            const auto [cx0, cx1] = lowHigh(crop.GetLeft(), crop.GetWidth());
            const auto [cy0, cy1] = lowHigh(crop.GetBottom(), crop.GetHeight());
            reader.cropBox[0] = std::max(mx0, cx0);
            reader.cropBox[1] = std::max(my0, cy0);
            reader.cropBox[2] = std::max(reader.cropBox[0], std::min(mx1, cx1));
            reader.cropBox[3] = std::max(reader.cropBox[1], std::min(my1, cy1));
        }
        PushResourceDictionary(reader, page->GetResources());
        if (PdfObject* resources = page->GetResources(); resources != nullptr && resources->IsDictionary())
            reader.pageResources = resources;
        reader.pageRotation = page->GetRotation();

        // The page's content streams, joined. A stream that cannot be read
        // makes a page that cannot be read, not an empty one.
        std::string content;
        if (PdfObject* contents = page->GetContents()) {
            PdfObject* resolved = pdfread::Resolve(reader, contents);
            std::vector<const PdfObject*> streams;
            if (resolved != nullptr && resolved->IsArray()) {
                for (const PdfObject& element : resolved->GetArray())
                    streams.push_back(pdfread::Resolve(reader, &element));
            } else {
                streams.push_back(resolved);
            }
            for (const PdfObject* stream : streams) {
                std::vector<uint8_t> bytes;
                if (stream == nullptr || !stream->HasStream() ||
                    pdfread::DecodeStreamData(*stream, bytes) != PdfFilterResult::Decoded)
                    throw PdfError(PoDoFo::ePdfError_InvalidStream);
                // Room for the stream and its line end at once: a stream the
                // size of the budget is not held three times while the text
                // grows. The joined text is a copy of what was decoded.
                reader.budget.Charge(bytes.size() + 1);
                content.reserve(content.size() + bytes.size() + 1);
                content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                content += '\n';
            }
        }
        const PdfContentTokens tokens = pdfread::Tokenize(content.data(), content.size());
        result = pdfread::InterpretPdfContent(reader, tokens, PdfContentOffset{}) && !reader.brokenContent;
    } catch (const PdfTooLarge&) {
        reader.tooLarge = true; // what was reported before stays reported; the caller refuses it
        result = false;
    } catch (const PdfCancelled&) {
        reader.wasCancelled = true; // the caller refuses what was reported
        result = false;
    } catch (const PdfError&) {
        result = false; // what was reported before the error stays reported
    } catch (const std::exception&) {
        result = false;
    }
    ForgetDocument(reader); // records that point into the document go with it
    return result;
}

// --- PoDoFo access --------------------------------------------------------------------------------

namespace pdfread {

const PdfObject* Resolve(const PdfPageReader& reader, const PdfObject* object)
{
    // A chain of references ends after a few steps; a loop of them resolves to nothing.
    for (int step = 0; object != nullptr && object->IsReference(); ++step) {
        if (step > 16)
            return nullptr;
        PdfVecObjects* owner = object->GetOwner();
        if (owner == nullptr && reader.document != nullptr)
            owner = &reader.document->GetObjects();
        if (owner == nullptr)
            return nullptr;
        object = owner->GetObject(object->GetReference());
    }
    return object;
}

PdfObject* Resolve(const PdfPageReader& reader, PdfObject* object)
{
    return const_cast<PdfObject*>(Resolve(reader, static_cast<const PdfObject*>(object)));
}

const PdfObject* Get(const PdfPageReader& reader, const PdfObject* dictionary, const char* key)
{
    dictionary = Resolve(reader, dictionary);
    if (dictionary == nullptr || !dictionary->IsDictionary())
        return nullptr;
    return Resolve(reader, dictionary->GetDictionary().GetKey(PdfName(key)));
}

PdfObject* GetMutable(const PdfPageReader& reader, PdfObject* dictionary, const char* key)
{
    return const_cast<PdfObject*>(Get(reader, dictionary, key));
}

std::optional<double> Number(const PdfVariant* value)
{
    if (value == nullptr || !(value->IsReal() || value->IsNumber()))
        return std::nullopt;
    return value->GetReal();
}

std::optional<double> NumberOf(const PdfPageReader& reader, const PdfObject* dictionary, const char* key)
{
    return Number(Get(reader, dictionary, key));
}

std::string NameOf(const PdfPageReader& reader, const PdfObject* dictionary, const char* key)
{
    const PdfObject* value = Get(reader, dictionary, key);
    return value != nullptr && value->IsName() ? value->GetName().GetName() : std::string();
}

std::vector<double> NumbersOf(const PdfPageReader& reader, const PdfObject* dictionary, const char* key)
{
    std::vector<double> numbers;
    const PdfObject* value = Get(reader, dictionary, key);
    if (value == nullptr || !value->IsArray())
        return numbers;
    for (const PdfObject& element : value->GetArray())
        if (std::optional<double> number = Number(Resolve(reader, &element)))
            numbers.push_back(*number);
    return numbers;
}

std::vector<double> DashLengths(const PdfPageReader& reader, const PdfArray& array)
{
    std::vector<double> lengths;
    for (const PdfObject& element : array) {
        if (static_cast<int>(lengths.size()) >= PdfReaderLimits::kMaxDashes)
            break;
        const double length = Number(Resolve(reader, &element)).value_or(0);
        lengths.push_back(std::isfinite(length) ? std::clamp(length, -1e6, 1e6) : 0.0);
    }
    return lengths;
}

namespace {

const PdfObject* ResolveInOwner(const PdfObject* object)
{
    for (int step = 0; object != nullptr && object->IsReference(); ++step) {
        if (step > 16 || object->GetOwner() == nullptr)
            return nullptr;
        object = object->GetOwner()->GetObject(object->GetReference());
    }
    return object;
}

int IntegerEntry(const PdfObject* dictionary, const char* key, int fallback)
{
    const PdfObject* value = ResolveInOwner(dictionary->GetDictionary().GetKey(PdfName(key)));
    if (value == nullptr || !(value->IsNumber() || value->IsReal()))
        return fallback;
    return static_cast<int>(std::clamp(value->GetReal(), -1e9, 1e9));
}

bool BooleanEntry(const PdfObject* dictionary, const char* key)
{
    const PdfObject* value = ResolveInOwner(dictionary->GetDictionary().GetKey(PdfName(key)));
    return value != nullptr && value->IsBool() && value->GetBool();
}

/// The stream's filters in order, with their decode parameters.
std::vector<PdfFilterStep> FilterSteps(const PdfObject& object)
{
    std::vector<PdfFilterStep> steps;
    if (!object.IsDictionary())
        return steps;
    const PdfDictionary& dictionary = object.GetDictionary();
    const PdfObject* filter = ResolveInOwner(dictionary.GetKey(PdfName("Filter")));
    const PdfObject* parms = ResolveInOwner(dictionary.GetKey(PdfName("DecodeParms")));
    if (filter == nullptr)
        filter = ResolveInOwner(dictionary.GetKey(PdfName("F")));
    if (parms == nullptr)
        parms = ResolveInOwner(dictionary.GetKey(PdfName("DP")));
    std::vector<const PdfObject*> names, parameters;
    if (filter != nullptr && filter->IsName())
        names.push_back(filter);
    else if (filter != nullptr && filter->IsArray())
        for (const PdfObject& element : filter->GetArray())
            names.push_back(ResolveInOwner(&element));
    if (parms != nullptr && parms->IsDictionary())
        parameters.push_back(parms);
    else if (parms != nullptr && parms->IsArray())
        for (const PdfObject& element : parms->GetArray())
            parameters.push_back(ResolveInOwner(&element));
    for (size_t k = 0; k < names.size(); ++k) {
        PdfFilterStep step;
        step.name =
            names[k] != nullptr && names[k]->IsName() ? names[k]->GetName().GetName() : std::string("?");
        const PdfObject* p = k < parameters.size() ? parameters[k] : nullptr;
        const bool fax = step.name == "CCITTFaxDecode" || step.name == "CCF";
        if (fax)
            step.columns = 1728;
        if (p != nullptr && p->IsDictionary()) {
            step.predictor = IntegerEntry(p, "Predictor", 1);
            step.colors = IntegerEntry(p, "Colors", 1);
            step.bitsPerComponent = IntegerEntry(p, "BitsPerComponent", 8);
            step.columns = IntegerEntry(p, "Columns", step.columns);
            step.earlyChange = IntegerEntry(p, "EarlyChange", 1);
            step.k = IntegerEntry(p, "K", 0);
            step.rows = IntegerEntry(p, "Rows", 0);
            step.blackIs1 = BooleanEntry(p, "BlackIs1");
            step.encodedByteAlign = BooleanEntry(p, "EncodedByteAlign");
            step.endOfLine = BooleanEntry(p, "EndOfLine");
            // The segments shared by a document's JBIG2 pictures; a globals stream's
            // own globals are not followed.
            static thread_local bool inGlobals = false;
            const PdfObject* globals =
                step.name == "JBIG2Decode" && !inGlobals
                    ? ResolveInOwner(p->GetDictionary().GetKey(PdfName("JBIG2Globals")))
                    : nullptr;
            if (globals != nullptr && globals->HasStream()) {
                inGlobals = true;
                try {
                    if (DecodeStreamData(*globals, step.globals) != PdfFilterResult::Decoded)
                        step.globals.clear();
                } catch (...) {
                    inGlobals = false;
                    throw;
                }
                inGlobals = false;
            }
        }
        // Without Rows the fax data runs to the picture's last row.
        if (fax && step.rows <= 0)
            step.rows = std::max(0, IntegerEntry(&object, "Height", 0));
        steps.push_back(step);
    }
    return steps;
}

} // namespace

PdfFilterResult DecodeStreamData(const PdfObject& object, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!object.HasStream())
        return PdfFilterResult::Unsupported;
    // The stored bytes, filters still on: read where a loaded document keeps
    // them, copied only from a stream of another kind.
    const char* buffer = nullptr;
    pdf_long length = 0;
    std::unique_ptr<char, void (*)(void*)> owned(nullptr, podofo_free);
    try {
        const PoDoFo::PdfStream* stream = object.GetStream();
        if (const auto* memory = dynamic_cast<const PoDoFo::PdfMemStream*>(stream)) {
            buffer = memory->Get();
            length = memory->GetLength();
        } else {
            char* copy = nullptr;
            stream->GetCopy(&copy, &length);
            owned.reset(copy);
            buffer = copy;
        }
    } catch (const PdfError&) {
        return PdfFilterResult::Unsupported;
    }
    // Each stream is charged once per read; decoding it again is bounded alike.
    PdfImportBudget local;
    const bool first = activeBudget != nullptr && activeBudget->charged.insert(&object).second;
    PdfImportBudget& budget = first ? *activeBudget : local;
    if (buffer == nullptr || length <= 0)
        return FilterSteps(object).empty() ? PdfFilterResult::Decoded : PdfFilterResult::Unsupported;
    return DecodePdfFilters(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(length),
                            FilterSteps(object), budget, bytes);
}

PdfFilterResult DecodeInlineData(const PdfObject& dictionary, const std::string& data,
                                 std::vector<uint8_t>& bytes)
{
    bytes.clear();
    PdfImportBudget local;
    PdfImportBudget& budget = activeBudget != nullptr ? *activeBudget : local;
    if (data.empty())
        return FilterSteps(dictionary).empty() ? PdfFilterResult::Decoded : PdfFilterResult::Unsupported;
    return DecodePdfFilters(reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                            FilterSteps(dictionary), budget, bytes);
}

bool DecodeStream(const PdfObject& object, std::vector<uint8_t>& bytes)
{
    // An unsupported or broken filter: the object is skipped.
    if (DecodeStreamData(object, bytes) != PdfFilterResult::Decoded)
        bytes.clear();
    return !bytes.empty();
}

namespace {

/// PoDoFo's content tokenizer, told where to go on: the reader hands it the
/// tokens it does not read itself and takes over again where it stopped.
class SeekableContentsTokenizer : public PdfContentsTokenizer
{
public:
    SeekableContentsTokenizer(const char* data, long length) : PdfContentsTokenizer(data, length) {}
    /// Where the next read starts; -1 once the data is used up.
    std::streamoff Position() const { return m_device.Device() != nullptr ? m_device.Device()->Tell() : -1; }
    bool Seek(std::streamoff position)
    {
        if (m_device.Device() == nullptr)
            return false;
        m_device.Device()->Seek(position);
        return m_device.Device()->Tell() == position;
    }
};

// The bytes of a page are scanned millions of times: a fuzzing build does
// not trace the comparisons of these scanners, which would cost more than
// the reading itself.
#if defined(__clang__)
#define PDF_SCAN_UNTRACED __attribute__((noinline, no_sanitize("coverage")))
#else
#define PDF_SCAN_UNTRACED
#endif

/// What a byte is to the syntax of content, as PoDoFo reads it.
enum ByteClass : std::uint8_t { kRegular, kSpace, kDelimiter };

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (const unsigned char c : {0, 9, 10, 12, 13, 32})
        classes[c] = kSpace;
    for (const char c : std::string_view("%()/<>[]{}"))
        classes[static_cast<unsigned char>(c)] = kDelimiter;
    return classes;
}();

std::uint8_t ClassOf(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)];
}

/// Steps over white space and comments.
PDF_SCAN_UNTRACED size_t SkipSpace(const char* data, size_t length, size_t at)
{
    while (at < length) {
        if (ClassOf(data[at]) == kSpace) {
            ++at;
        } else if (data[at] == '%') {
            while (at < length && data[at] != '\n' && data[at] != '\r')
                ++at;
        } else {
            break;
        }
    }
    return at;
}

/// The longest word read here; PoDoFo reads longer ones.
constexpr size_t kLongestWord = 64;

/// The end of the run of regular characters that starts at `at`, looked for
/// no further than one byte past the longest word: a run of megabytes is
/// handed to PoDoFo piece by piece, and is not walked again for each piece.
PDF_SCAN_UNTRACED size_t RegularEnd(const char* data, size_t length, size_t at)
{
    const size_t last = std::min(length, at + kLongestWord + 1);
    while (at < last && ClassOf(data[at]) == kRegular)
        ++at;
    return at;
}

/// A number written plainly: a sign at most, digits and one point at most.
/// Anything odder is left to PoDoFo, which reads it its own way.
enum class PlainNumber { None, Integer, Real };

PDF_SCAN_UNTRACED PlainNumber ClassifyNumber(std::string_view word, PoDoFo::pdf_int64& integer)
{
    // Short enough that neither an integer nor a real can overflow.
    if (word.size() > 18)
        return PlainNumber::None;
    const bool sign = !word.empty() && (word[0] == '+' || word[0] == '-');
    size_t digits = 0, points = 0;
    PoDoFo::pdf_int64 value = 0;
    for (size_t at = sign ? 1 : 0; at < word.size(); ++at) {
        if (word[at] >= '0' && word[at] <= '9') {
            ++digits;
            value = value * 10 + (word[at] - '0');
        } else if (word[at] == '.') {
            ++points;
        } else {
            return PlainNumber::None;
        }
    }
    if (digits == 0 || points > 1)
        return PlainNumber::None;
    integer = word[0] == '-' ? -value : value;
    return points == 0 ? PlainNumber::Integer : PlainNumber::Real;
}

/// Whether a word holds only digits and signs: what PoDoFo takes for the
/// object number of a reference.
PDF_SCAN_UNTRACED bool IsIntegerLike(std::string_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-';
    });
}

/// Whether a word is the given one, compared a byte at a time.
PDF_SCAN_UNTRACED bool Is(std::string_view word, std::string_view other)
{
    if (word.size() != other.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (word[k] != other[k])
            return false;
    return true;
}

/// Where the word after an integer starts and ends, as looked for from the
/// integer's end: the next token is read from there.
struct WordAhead
{
    size_t from = SIZE_MAX;
    size_t at = 0, end = 0;
};

/// Whether PoDoFo reads the word that ends at `end`: a word it gives a
/// meaning of its own, an odd number, or an integer that may start a reference.
PDF_SCAN_UNTRACED bool IsHandedOver(const char* data, size_t length, std::string_view word,
                                    PlainNumber number, size_t end, WordAhead& ahead)
{
    if (word.empty() || word.size() > kLongestWord || Is(word, "ID") || Is(word, "true") ||
        Is(word, "false") || Is(word, "null"))
        return true;
    const char first = word[0];
    if (number == PlainNumber::None)
        return (first >= '0' && first <= '9') || first == '+' || first == '-' ||
               first == '.'; // an odd number
    if (number == PlainNumber::Real)
        return false;
    // Two integers and R make a reference, which PoDoFo refuses in content;
    // two integers at the very end it reads as one.
    const size_t second = SkipSpace(data, length, end);
    const size_t secondEnd = RegularEnd(data, length, second);
    ahead = {end, second, secondEnd};
    if (secondEnd - second > kLongestWord)
        return true;
    if (!IsIntegerLike(std::string_view(data + second, secondEnd - second)))
        return false;
    const size_t third = SkipSpace(data, length, secondEnd);
    return third >= length ||
           Is(std::string_view(data + third, RegularEnd(data, length, third) - third), "R");
}

/// Whether a word is one that PoDoFo reads inside an array or a dictionary:
/// a number of its own reading (signs, digits and points), a reference's R,
/// true, false or null.
PDF_SCAN_UNTRACED bool IsWordPoDoFoReads(std::string_view word)
{
    if (Is(word, "R") || Is(word, "true") || Is(word, "false") || Is(word, "null"))
        return true;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; });
}

/// The text of the array or dictionary that starts at `at`, up to `end`,
/// with each word PoDoFo refuses in it read the way other readers read it: a
/// number with an exponent or other characters after it ("1e-9", "1.5e0") is
/// a number as far as it is written as one, and what follows is a word of no
/// meaning, which is null in an array and in a dictionary's value place and is
/// left out in a key's place. Nothing when the object does not end in the data
/// or holds something else that PoDoFo refuses.
std::optional<std::string> RepairedComposite(const char* data, size_t length, size_t at, size_t& end)
{
    struct Level
    {
        bool dictionary;
        bool key; ///< a dictionary's next object is a key
    };
    std::vector<Level> levels; // bounded by the nesting the stream was measured for
    std::string out;
    const auto completed = [&levels] {
        if (!levels.empty() && levels.back().dictionary)
            levels.back().key = !levels.back().key;
    };
    const auto closed = [&](size_t next) {
        levels.pop_back();
        if (levels.empty())
            end = next;
        completed();
        return levels.empty();
    };
    for (size_t p = at; p < length;) {
        const char c = data[p];
        if (ClassOf(c) == kSpace || c == '%') {
            const size_t next = SkipSpace(data, length, p);
            out += ' ';
            p = next;
        } else if (c == '(') {
            // A literal string: balanced parentheses, a backslash escapes the next byte.
            int depth = 0;
            const size_t start = p;
            for (; p < length; ++p) {
                if (data[p] == '\\')
                    ++p;
                else if (data[p] == '(')
                    ++depth;
                else if (data[p] == ')' && --depth == 0)
                    break;
            }
            if (p >= length)
                return std::nullopt;
            out.append(data + start, ++p - start);
            completed();
        } else if (c == '<' && p + 1 < length && data[p + 1] == '<') {
            levels.push_back({true, true});
            out += "<<";
            p += 2;
        } else if (c == '<') {
            const char* close = static_cast<const char*>(std::memchr(data + p, '>', length - p));
            if (close == nullptr)
                return std::nullopt;
            const size_t next = static_cast<size_t>(close - data) + 1;
            out.append(data + p, next - p);
            p = next;
            completed();
        } else if (c == '>' && p + 1 < length && data[p + 1] == '>' && !levels.empty() &&
                   levels.back().dictionary) {
            out += ">>";
            p += 2;
            if (closed(p))
                return out;
        } else if (c == '[') {
            levels.push_back({false, false});
            out += '[';
            ++p;
        } else if (c == ']' && !levels.empty() && !levels.back().dictionary) {
            out += ']';
            ++p;
            if (closed(p))
                return out;
        } else if (c == '/') {
            size_t next = p + 1;
            while (next < length && ClassOf(data[next]) == kRegular)
                ++next;
            out.append(data + p, next - p);
            p = next;
            completed();
        } else if (ClassOf(c) == kDelimiter) {
            return std::nullopt; // a stray delimiter
        } else {
            size_t next = p;
            while (next < length && ClassOf(data[next]) == kRegular)
                ++next;
            std::string_view word(data + p, next - p);
            p = next;
            if (IsWordPoDoFoReads(word)) {
                out.append(word);
                out += ' ';
                completed();
                continue;
            }
            const auto numeric = [](char d) { return d >= '0' && d <= '9'; };
            while (!word.empty()) {
                if (!numeric(word[0]) && word[0] != '+' && word[0] != '-' && word[0] != '.') {
                    if (levels.empty() || !levels.back().dictionary || !levels.back().key) {
                        out += "null ";
                        completed();
                    }
                    break;
                }
                // Digits with one point at most, after a sign.
                size_t k = word[0] == '+' || word[0] == '-' ? 1 : 0;
                while (k < word.size() && numeric(word[k]))
                    ++k;
                if (k < word.size() && word[k] == '.')
                    for (++k; k < word.size() && numeric(word[k]);)
                        ++k;
                const std::string_view number = word.substr(0, k);
                out.append(std::any_of(number.begin(), number.end(), numeric) ? number : "0");
                out += ' ';
                completed();
                word.remove_prefix(k);
            }
        }
    }
    return std::nullopt;
}

} // namespace

PdfContentTokens Tokenize(const char* data, size_t length, const void* source)
{
    PdfContentTokens tokens;
    if (data == nullptr || length == 0)
        return tokens;
    // PoDoFo reads nested arrays and dictionaries by recursion.
    const PdfSyntaxCost cost = MeasurePdfSyntax(reinterpret_cast<const uint8_t*>(data), length, false,
                                                PdfImportBudget::kMaxObjectNesting);
    if (cost.depth > PdfImportBudget::kMaxObjectNesting)
        throw PdfError(PoDoFo::ePdfError_InvalidDataType);
    // The tokens of content read again (a form drawn once more) replace
    // those read before; the work of reading is charged each time.
    PdfImportBudget local;
    PdfImportBudget& budget = activeBudget != nullptr ? *activeBudget : local;
    const bool held = source == nullptr || budget.tokenized.insert(source).second;
    budget.ChargeNesting(held ? cost.nestedValues : 0, cost.nestingWork);
    const size_t perToken = held ? PdfImportBudget::kBytesPerToken : 0;
    const size_t perAllocation = held ? PdfImportBudget::kBytesPerAllocation : 0;
    // Numbers and operators, nearly all of a page, are read here; strings,
    // names, arrays, dictionaries, inline image data and whatever is written
    // oddly go to PoDoFo from the same place, so the tokens are the ones
    // PoDoFo alone would give.
    size_t count = 0; // the tokens so far
    const auto push =
        [&tokens, &count, &budget, perToken ](const auto&... operand) __attribute__((always_inline))
    {
        if (count >= PdfImportBudget::kMaxTokens)
            throw PdfTooLarge();
        ++count;
        budget.Charge(perToken);
        tokens.emplace_back(operand...);
    };
    try {
        SeekableContentsTokenizer tokenizer(data, static_cast<long>(length));
        size_t at = 0;
        WordAhead ahead;
        while (true) {
            size_t end = 0;
            if (at == ahead.from) {
                at = ahead.at;
                end = ahead.end;
            } else {
                at = SkipSpace(data, length, at);
                end = RegularEnd(data, length, at);
            }
            if (at >= length)
                break;
            const std::string_view word(data + at, end - at);
            if (word.empty() && data[at] == '/') {
                // A name of plain characters, which a page's resources and
                // marks are: PoDoFo would take it as written. A slash before
                // white space or a delimiter other than a comment is the
                // empty name, and what follows it the next token, as PoDoFo
                // reads them (whose look-ahead would otherwise be lost here).
                const size_t last = std::min(length, at + 1 + kLongestWord + 1);
                size_t nameEnd = at + 1;
                bool escaped = false;
                for (; nameEnd < last && ClassOf(data[nameEnd]) == kRegular; ++nameEnd)
                    escaped = escaped || data[nameEnd] == '#';
                const std::string_view name(data + at + 1, nameEnd - at - 1);
                const bool empty = name.empty() && (nameEnd >= length || data[nameEnd] != '%');
                if (empty || (!name.empty() && name.size() <= kLongestWord && !escaped)) {
                    push(PdfContentToken::NameText{name});
                    budget.Charge(perAllocation);
                    at = nameEnd;
                    continue;
                }
            }
            PoDoFo::pdf_int64 integer = 0;
            const PlainNumber number = ClassifyNumber(word, integer);
            const char first = word.empty() ? '\0' : word[0];
            const bool handOver = IsHandedOver(data, length, word, number, end, ahead);
            if (!handOver) {
                if (number == PlainNumber::Integer) {
                    push(integer);
                } else if (number == PlainNumber::Real) {
                    double value = 0;
                    const std::string_view digits = first == '+' ? word.substr(1) : word;
                    (void)std::from_chars(digits.data(), digits.data() + digits.size(), value);
                    push(value);
                } else {
                    push(PdfContentToken::OperatorText{word});
                }
                at = end;
                continue;
            }
            // PoDoFo reads on from here until it stands between two tokens
            // with nothing read ahead: after anything but an integer (whose
            // reading looks two tokens further) and after the data of ID.
            ahead = {};
            if (!tokenizer.Seek(static_cast<std::streamoff>(at)))
                break;
            EPdfContentsType type;
            const char* keyword = nullptr;
            PdfVariant variant;
            bool more = true, settled = false;
            const size_t countBefore = count;
            try {
                while (!settled && (more = tokenizer.ReadNext(type, keyword, variant))) {
                    if (type != PoDoFo::ePdfContentsType_Keyword &&
                        type != PoDoFo::ePdfContentsType_Variant &&
                        type != PoDoFo::ePdfContentsType_ImageData)
                        continue;
                    const bool inlineData = type == PoDoFo::ePdfContentsType_Keyword && keyword != nullptr &&
                                            std::string_view(keyword) == "ID";
                    if (type == PoDoFo::ePdfContentsType_Keyword) {
                        push(PdfContentToken::OperatorText{keyword != nullptr ? keyword : ""});
                    } else {
                        push(variant);
                        if (!variant.IsNumber() && !variant.IsReal() && !variant.IsBool() &&
                            !variant.IsNull())
                            budget.Charge(perAllocation);
                    }
                    settled =
                        !inlineData && !(type == PoDoFo::ePdfContentsType_Variant && variant.IsNumber());
                }
            } catch (const PdfError&) {
                // An array or a dictionary with a word PoDoFo refuses in it is
                // read again with that word read as other readers read it.
                size_t end = 0;
                const bool composite =
                    data[at] == '[' || (data[at] == '<' && at + 1 < length && data[at + 1] == '<');
                std::optional<std::string> repaired;
                if (count == countBefore && composite)
                    repaired = RepairedComposite(data, length, at, end);
                if (!repaired)
                    throw;
                PoDoFo::PdfTokenizer reread(repaired->data(), static_cast<long>(repaired->size()));
                reread.GetNextVariant(variant, nullptr);
                push(variant);
                budget.Charge(perAllocation);
                if (held)
                    budget.Charge(end - at);
                at = end;
                continue;
            }
            const std::streamoff position = tokenizer.Position();
            // What PoDoFo read here (a string, an array) is held in its tokens.
            const size_t reached = position < 0 ? length : std::min(static_cast<size_t>(position), length);
            if (held && reached > at)
                budget.Charge(reached - at);
            if (!more || position < 0 || static_cast<size_t>(position) >= length)
                break;
            at = static_cast<size_t>(position);
        }
    } catch (const PdfError&) {
        // A broken stream ends where it breaks; what came before is played,
        // and the stream is known to be broken.
        tokens.broken = true;
    }
    return tokens;
}

namespace {

PdfObject* FindIn(PdfPageReader& reader, const std::vector<PdfObject*>& pending, const char* category,
                  std::string_view name)
{
    const PdfName key(name.data(), static_cast<long>(name.size()));
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        PdfObject* dictionary = Resolve(reader, *it);
        if (dictionary != nullptr && dictionary->IsDictionary())
            if (PdfObject* found = dictionary->GetDictionary().GetKey(key))
                return found;
    }
    for (auto it = reader.resources.rbegin(); it != reader.resources.rend(); ++it) {
        PdfObject* sub = GetMutable(reader, *it, category);
        if (sub != nullptr && sub->IsDictionary())
            if (PdfObject* found = sub->GetDictionary().GetKey(key))
                return found;
    }
    return nullptr;
}

} // namespace

PdfObject* FindShadingResource(PdfPageReader& reader, std::string_view name)
{
    return FindIn(reader, reader.pendingShading, "Shading", name);
}
PdfObject* FindExtGStateResource(PdfPageReader& reader, std::string_view name)
{
    return FindIn(reader, reader.pendingExtGState, "ExtGState", name);
}
PdfObject* FindFontResource(PdfPageReader& reader, std::string_view name)
{
    return FindIn(reader, reader.pendingFont, "Font", name);
}
PdfObject* FindPropertiesResource(PdfPageReader& reader, std::string_view name)
{
    return FindIn(reader, {}, "Properties", name);
}

namespace {

/// Whether an optional content group is on in the document's default configuration.
bool GroupOn(PdfPageReader& reader, const PdfObject& group)
{
    const PdfObject* catalog = reader.document != nullptr ? reader.document->GetCatalog() : nullptr;
    const PdfObject* properties = catalog != nullptr ? Get(reader, catalog, "OCProperties") : nullptr;
    const PdfObject* config = properties != nullptr ? Get(reader, properties, "D") : nullptr;
    if (config == nullptr || !config->IsDictionary())
        return true;
    const auto listed = [&](const char* key) {
        const PdfObject* list = Get(reader, config, key);
        if (list == nullptr || !list->IsArray())
            return false;
        for (const PdfObject& entry : list->GetArray())
            if (entry.IsReference() && entry.GetReference() == group.Reference())
                return true;
        return false;
    };
    if (NameOf(reader, config, "BaseState") == "OFF")
        return listed("ON");
    return !listed("OFF");
}

} // namespace

bool OptionalContentVisible(PdfPageReader& reader, const PdfObject* content)
{
    content = Resolve(reader, content);
    if (content == nullptr || !content->IsDictionary())
        return true;
    if (NameOf(reader, content, "Type") != "OCMD")
        return GroupOn(reader, *content);
    // A membership dictionary: its groups under its policy, AnyOn unless it says.
    std::vector<bool> on;
    if (const PdfObject* groups = Get(reader, content, "OCGs"); groups != nullptr) {
        if (groups->IsDictionary())
            on.push_back(GroupOn(reader, *groups));
        else if (groups->IsArray())
            for (const PdfObject& entry : groups->GetArray())
                if (const PdfObject* group = Resolve(reader, &entry);
                    group != nullptr && group->IsDictionary())
                    on.push_back(GroupOn(reader, *group));
    }
    if (on.empty())
        return true;
    const std::string policy = NameOf(reader, content, "P");
    const auto count = static_cast<size_t>(std::count(on.begin(), on.end(), true));
    if (policy == "AllOn")
        return count == on.size();
    if (policy == "AnyOff")
        return count < on.size();
    if (policy == "AllOff")
        return count == 0;
    return count > 0;
}

PdfObject* FindXObjectResource(PdfPageReader& reader, std::string_view name)
{
    return FindIn(reader, reader.pendingXObject, "XObject", name);
}
PdfObject* FindColorSpaceResource(PdfPageReader& reader, std::string_view name)
{
    static const std::vector<PdfObject*> kNone;
    return FindIn(reader, kNone, "ColorSpace", name);
}
PdfObject* FindPatternResource(PdfPageReader& reader, std::string_view name)
{
    static const std::vector<PdfObject*> kNone;
    return FindIn(reader, kNone, "Pattern", name);
}

bool EnterContent(PdfPageReader& reader, const PdfObject* source)
{
    if (static_cast<int>(reader.contentChain.size()) >= PdfReaderLimits::kMaxNesting)
        return false;
    if (source != nullptr && std::find(reader.contentChain.begin(), reader.contentChain.end(), source) !=
                                 reader.contentChain.end())
        return false;
    reader.contentChain.push_back(source);
    return true;
}

void LeaveContent(PdfPageReader& reader)
{
    if (!reader.contentChain.empty())
        reader.contentChain.pop_back();
}

} // namespace pdfread
