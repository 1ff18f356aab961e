#include "formats/svgpdf/pdfreader/PdfPageReader.h"

#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "formats/svgpdf/pdfreader/PdfShading.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"

#include <algorithm>
#include <cmath>


// --- Graphics states ---------------------------------------------------------------------------

void CopyGraphicsState(PdfGraphicsState& destination, const PdfGraphicsState& source)
{
    destination.fill = source.fill ? std::make_unique<PdfColorSpace>(*source.fill) : nullptr;
    destination.stroke = source.stroke ? std::make_unique<PdfColorSpace>(*source.stroke) : nullptr;
    destination.rootGroup = source.rootGroup;
    destination.softMask = source.softMask;
    destination.currentGroup = source.currentGroup;
    destination.blendMode = source.blendMode;
    destination.strokeAlpha = source.strokeAlpha;
    destination.fillAlpha = source.fillAlpha;
    destination.softMaskActive = source.softMaskActive;
    destination.softMaskName = source.softMaskName;
    destination.softMaskGroup = source.softMaskGroup;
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
    reader.fontsParsed = 0;
    reader.cellsTokenized = 0;
    return &reader;
}

namespace {

/// Drops every record that points into the document being read.
void ForgetDocument(PdfPageReader& reader)
{
    reader.textObjects.clear();
    reader.fontList.clear();
    reader.fontCache.clear();
    reader.resources.clear();
    reader.pendingShading.clear();
    reader.pendingExtGState.clear();
    reader.pendingXObject.clear();
    reader.pendingFont.clear();
    reader.contentChain.clear();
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

/// Loads the file; null when PoDoFo cannot read it.
std::unique_ptr<PdfMemDocument> LoadDocument(const CQN_FilePath& path)
{
    // The library's own messages would reach the terminal.
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    try {
        auto document = std::make_unique<PdfMemDocument>();
        document->Load(path.GetPathUtf8().c_str());
        return document;
    } catch (const PdfError&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

int GetPdfPageCount(PdfPageReader& reader, const CQN_FilePath& path)
{
    std::unique_ptr<PdfMemDocument> document = LoadDocument(path);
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
    std::unique_ptr<PdfMemDocument> document = LoadDocument(path);
    if (!document)
        return false;
    bool result = false;
    reader.document = document.get();
    try {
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
        PushResourceDictionary(reader, page->GetResources());
        reader.pageRotation = page->GetRotation();

        // The page's content streams, joined.
        std::string content;
        if (PdfObject* contents = page->GetContents()) {
            PdfObject* resolved = pdfread::Resolve(reader, contents);
            std::vector<const PdfObject*> streams;
            if (resolved != nullptr && resolved->IsArray()) {
                for (const PdfObject& element : resolved->GetArray())
                    if (const PdfObject* stream = pdfread::Resolve(reader, &element))
                        streams.push_back(stream);
            } else if (resolved != nullptr) {
                streams.push_back(resolved);
            }
            for (const PdfObject* stream : streams) {
                std::vector<uint8_t> bytes;
                if (pdfread::DecodeStream(*stream, bytes)) {
                    content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                    content += '\n';
                }
            }
        }
        const std::vector<PdfContentToken> tokens = pdfread::Tokenize(content.data(), content.size());
        result = pdfread::InterpretPdfContent(reader, tokens, PdfContentOffset{});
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

bool DecodeStream(const PdfObject& object, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!object.HasStream())
        return false;
    try {
        char* buffer = nullptr;
        pdf_long length = 0;
        object.GetStream()->GetFilteredCopy(&buffer, &length);
        if (buffer != nullptr) {
            bytes.assign(reinterpret_cast<const uint8_t*>(buffer), reinterpret_cast<const uint8_t*>(buffer) + length);
            podofo_free(buffer);
        }
    } catch (const PdfError&) {
        bytes.clear(); // an unsupported or broken filter: the object is skipped
        return false;
    }
    return !bytes.empty();
}

std::vector<PdfContentToken> Tokenize(const char* data, size_t length)
{
    std::vector<PdfContentToken> tokens;
    if (data == nullptr || length == 0)
        return tokens;
    try {
        PdfContentsTokenizer tokenizer(data, static_cast<long>(length));
        EPdfContentsType type;
        const char* keyword = nullptr;
        PdfVariant variant;
        while (tokenizer.ReadNext(type, keyword, variant)) {
            if (type == PoDoFo::ePdfContentsType_Keyword) {
                PdfContentToken& token = tokens.emplace_back();
                token.keyword = true;
                token.text = keyword != nullptr ? keyword : "";
            } else if (type == PoDoFo::ePdfContentsType_Variant) {
                PdfContentToken& token = tokens.emplace_back();
                token.operand = variant;
            }
            // Inline image data is skipped: inline images are not drawn.
        }
    } catch (const PdfError&) {
        // A broken stream ends where it breaks; what came before is played.
    }
    return tokens;
}

namespace {

PdfObject* FindIn(PdfPageReader& reader, const std::vector<PdfObject*>& pending, const char* category,
                  const std::string& name)
{
    const PdfName key(name);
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

PdfObject* FindShadingResource(PdfPageReader& reader, const std::string& name)
{
    return FindIn(reader, reader.pendingShading, "Shading", name);
}
PdfObject* FindExtGStateResource(PdfPageReader& reader, const std::string& name)
{
    return FindIn(reader, reader.pendingExtGState, "ExtGState", name);
}
PdfObject* FindFontResource(PdfPageReader& reader, const std::string& name)
{
    return FindIn(reader, reader.pendingFont, "Font", name);
}
PdfObject* FindXObjectResource(PdfPageReader& reader, const std::string& name)
{
    return FindIn(reader, reader.pendingXObject, "XObject", name);
}
PdfObject* FindColorSpaceResource(PdfPageReader& reader, const std::string& name)
{
    static const std::vector<PdfObject*> kNone;
    return FindIn(reader, kNone, "ColorSpace", name);
}
PdfObject* FindPatternResource(PdfPageReader& reader, const std::string& name)
{
    static const std::vector<PdfObject*> kNone;
    return FindIn(reader, kNone, "Pattern", name);
}

bool EnterContent(PdfPageReader& reader, const PdfObject* source)
{
    if (static_cast<int>(reader.contentChain.size()) >= PdfReaderLimits::kMaxNesting)
        return false;
    if (source != nullptr &&
        std::find(reader.contentChain.begin(), reader.contentChain.end(), source) != reader.contentChain.end())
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
