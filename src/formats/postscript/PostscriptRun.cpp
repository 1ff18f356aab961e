// The run loop, the execute-object step, and what the run does with the
// structuring comments: the header scan, sections run or skipped, and the
// recovery after an error in a setup section.

#include "formats/postscript/PostscriptContext.h"
#include "formats/postscript/PostscriptImages.h"
#include "formats/postscript/PostscriptStreams.h"
#include "platform/system/Memory.h"

#include <istream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using Obj = CQN_PostscriptVM_Object;

bool RunProcedure(CQN_PostscriptVM_Context& context, const Obj& procedure)
{
    CQN_PostscriptVM_Object_Array* array = procedure.AsArray();
    if (++context.depth > PostscriptLimits::kExecutionDepth) {
        --context.depth;
        return context.FailFatal(PostscriptError::LimitCheck);
    }
    // The value holds the body: a procedure that redefines its own name keeps running.
    const Obj hold = procedure;
    bool ok = true;
    const std::size_t count = array->Size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!ExecuteToken(context, array->At(i))) {
            if (array->isProcedure || context.Fatal()) {
                ok = false;
                break;
            }
        }
        // exit leaves every procedure up to the innermost loop at once.
        if (context.exitRequested && context.loopDepth > 0)
            break;
    }
    --context.depth;
    return ok;
}

} // namespace

bool ExecuteObject(CQN_PostscriptVM_Context& context, const Obj& object)
{
    switch (object.Type()) {
    case PostscriptType::Operator:
        if (object.Executable() && object.OperatorRow() != nullptr && object.OperatorRow()->run != nullptr)
            return object.OperatorRow()->run(context, object);
        context.operandStack.Push(object);
        return true;
    case PostscriptType::Array:
        if (object.Executable())
            return RunProcedure(context, object);
        context.operandStack.Push(object);
        return true;
    case PostscriptType::Name:
        if (object.Executable()) {
            if (++context.depth > PostscriptLimits::kExecutionDepth) {
                --context.depth;
                return context.FailFatal(PostscriptError::LimitCheck);
            }
            const bool ok = ExecuteToken(context, object);
            --context.depth;
            return ok;
        }
        context.operandStack.Push(object);
        return true;
    case PostscriptType::File:
        if (object.Executable())
            return PostscriptRunFile(context, object);
        context.operandStack.Push(object);
        return true;
    case PostscriptType::GState:
        context.operandStack.Push(context.MakeGState(object.AsGState()->Copy()));
        return true;
    case PostscriptType::Mark:
        return true;
    default:
        context.operandStack.Push(object);
        return true;
    }
}

bool ExecuteToken(CQN_PostscriptVM_Context& context, const Obj& object)
{
    // The object is read before anything runs, and copied only onto the
    // stack: a procedure's elements run from their cells.
    if (!context.Tick())
        return false;
    switch (object.Type()) {
    case PostscriptType::Operator:
        // An operator runs its own operation (bind put it here, or a program
        // took it from a dictionary): redefining its name later changes nothing.
        if (object.Executable() && object.OperatorRow() != nullptr && object.OperatorRow()->run != nullptr)
            return object.OperatorRow()->run(context, object);
        [[fallthrough]];
    case PostscriptType::Name:
        if (object.Executable()) {
            if (const Obj* found = context.dictStack.Lookup(context, object.NameText())) {
                // A procedure's run holds its own share of it, so it runs
                // straight from its entry; other values are held here while
                // they run, since a run may redefine their name.
                if (found->Is(PostscriptType::Array))
                    return ExecuteObject(context, *found);
                const Obj value = *found;
                return ExecuteObject(context, value);
            }
        }
        context.operandStack.Push(object);
        return true;
    case PostscriptType::Mark: {
        const std::string& text = *object.NameText();
        if (text == "]") {
            std::shared_ptr<CQN_PostscriptVM_Object_Array> array = context.operandStack.PopToMarkAsArray();
            if (!array)
                return context.Fail(PostscriptError::TypeCheck);
            context.operandStack.Push(context.MakeArrayFrom(std::move(array)));
            return true;
        }
        if (text == ">>") {
            PostscriptObjects& items = context.operandStack.Items();
            std::size_t n = 0;
            bool found = false;
            // The topmost mark, "<<" or the mark operator's: prologs build
            // dictionaries with "mark ... >>".
            for (; n < items.size(); ++n) {
                const Obj& o = items[items.size() - 1 - n];
                if (o.Is(PostscriptType::Mark)) {
                    found = true;
                    break;
                }
            }
            // Without a mark the operands stay where they were, as in
            // PostScript's unmatchedmark.
            if (!found)
                return context.Fail(PostscriptError::TypeCheck);
            Obj dict = context.MakeDict("D");
            const std::size_t first = items.size() - n;
            for (std::size_t i = first; i + 1 < items.size(); i += 2)
                if (const PostscriptKey key = context.KeyOf(items[i]))
                    dict.AsDict()->Put(key, items[i], items[i + 1]);
            items.resize(first - 1);
            context.operandStack.Push(std::move(dict));
            return true;
        }
        context.operandStack.Push(object);
        return true;
    }
    case PostscriptType::Comment:
    case PostscriptType::CommentStructured:
        return true;
    default:
        context.operandStack.Push(object);
        return true;
    }
}

// --- structuring comments ----------------------------------------------------------------

namespace {

namespace Dsc = PostscriptComment;

/// The comment that opens the section that the end comment closes.
std::int32_t SectionBegin(std::int32_t endKind)
{
    switch (endKind) {
    case Dsc::EndProlog:
        return Dsc::BeginProlog;
    case Dsc::EndResource:
        return Dsc::BeginResource;
    case Dsc::EndSetup:
        return Dsc::BeginSetup;
    case Dsc::EndPageSetup:
        return Dsc::BeginPageSetup;
    case Dsc::EndDefaults:
        return Dsc::BeginDefaults;
    default:
        return -1;
    }
}

/// After an error in a recovering section: drop tokens up to the failing
/// section's own end comment (past the sections of its kind nested in it),
/// or up to the end of a setup section for a section whose end is missing.
/// The end of the input answers false, so the run reports the error instead
/// of ending as a success; "%%EOF" ends the run there. The first such error
/// is kept, so that the importer can tell that the file came in short.
bool SkipToSectionEnd(CQN_PostscriptVM_Context& context, std::int32_t endKind)
{
    if (context.sectionError == 0)
        context.sectionError = context.error;
    const std::int32_t beginKind = SectionBegin(endKind);
    int nested = 0;
    while (context.running) {
        std::optional<Obj> token = context.scanner.NextToken();
        if (!token)
            return false;
        if (const CQN_PostscriptVM_Object_Comment* c = token->AsComment();
            c != nullptr && token->Is(PostscriptType::CommentStructured)) {
            if (c->kind == beginKind)
                ++nested;
            else if (c->kind == endKind && nested > 0)
                --nested;
            else if (c->kind == endKind || c->kind == Dsc::EndSetup || c->kind == Dsc::EndPageSetup)
                return true;
            if ((c->kind == Dsc::Eof || c->kind == Dsc::Trailer) && !context.scanner.InEmbeddedDocument()) {
                // The end of the document ends the recovery as a section's end
                // would, and the run with it; the error's code stays.
                context.running = false;
                return true;
            }
        }
    }
    return false;
}

/// Runs a section up to its end comment. A section that the end of the
/// document ("%%Trailer", "%%EOF" or the end of the input) cuts short ends
/// there as a success.
bool RunSection(CQN_PostscriptVM_Context& context, std::int32_t endKind, bool recovering)
{
    while (context.running) {
        std::optional<Obj> token = context.scanner.NextToken();
        if (!token) {
            if (!context.scanner.AtEnd())
                return context.scanner.LimitHit() ? context.FailFatal(PostscriptError::LimitCheck)
                                                  : context.Fail(PostscriptError::StackUnderflow);
            return true;
        }
        if (token->Is(PostscriptType::CommentStructured)) {
            if (token->AsComment()->kind == endKind)
                return true;
            if (!HandleComment(context, *token)) {
                if (recovering && !context.Fatal() && context.error != 0)
                    return SkipToSectionEnd(context, endKind);
                return false;
            }
            continue;
        }
        if (!ExecuteScannedToken(context, std::move(*token))) {
            if (recovering && !context.Fatal())
                return SkipToSectionEnd(context, endKind);
            return false;
        }
    }
    return true;
}

bool SkipSection(CQN_PostscriptVM_Context& context, std::int32_t endKind)
{
    while (context.running) {
        std::optional<Obj> token = context.scanner.NextToken();
        if (!token)
            return false;
        if (token->Is(PostscriptType::CommentStructured) && token->AsComment()->kind == endKind)
            return true;
    }
    return false;
}

std::string ArgumentText(const CQN_PostscriptVM_Object_Comment& comment, std::size_t index)
{
    return index < comment.arguments.size() ? comment.arguments[index].GetText() : std::string();
}

bool BinaryBlockImage(CQN_PostscriptVM_Context& context)
{
    if (!context.running)
        return false;
    std::optional<Obj> block = context.scanner.NextToken(CQN_PostscriptVM_Scanner::kBinaryBlock);
    if (!block)
        return false;
    CQN_PostscriptParser_Image image;
    if (!ReadBinaryImage(image, *block->AsString(), context))
        return false;
    if (context.onImage) {
        context.painted.Add(PostscriptLimits::kPaintingBytes + 4ll * image.width * image.height);
        context.onImage(image);
    }
    return true;
}

} // namespace

bool HandleComment(CQN_PostscriptVM_Context& context, const Obj& object)
{
    const CQN_PostscriptVM_Object_Comment& comment = *object.AsComment();
    switch (comment.kind) {
    case Dsc::BeginProlog:
        return RunSection(context, Dsc::EndProlog, true);
    case Dsc::BeginResource:
        return RunSection(context, Dsc::EndResource, true);
    case Dsc::BeginSetup:
        return RunSection(context, Dsc::EndSetup, true);
    case Dsc::Page:
        return RunSection(context, Dsc::PageTrailer, false);
    case Dsc::BeginPageSetup:
        return RunSection(context, Dsc::EndPageSetup, true);
    case Dsc::BeginDefaults:
        return RunSection(context, Dsc::EndDefaults, true);
    case Dsc::Trailer:
    case Dsc::Eof:
        if (!context.scanner.InEmbeddedDocument())
            context.running = false;
        return true;
    case Dsc::IncludeResource:
        if (comment.arguments.size() >= 2 && ArgumentText(comment, 0).starts_with("procset"))
            context.dictStack.Push(context.MakeDict(ArgumentText(comment, 1)));
        return true;
    case Dsc::BeginBinary:
        return BinaryBlockImage(context);
    case Dsc::BeginLayer:
        return RunSection(context, Dsc::EndLayer, false);
    case Dsc::BeginRaster:
        return SkipSection(context, Dsc::EndRaster);
    case Dsc::BeginNonPrinting:
        return SkipSection(context, Dsc::EndNonPrinting);
    case Dsc::BeginPalette:
        return SkipSection(context, Dsc::EndPalette);
    default:
        return true;
    }
}

bool ScanHeaderComments(PostscriptHeaderInfo& header, CQN_PostscriptVM_Context& context)
{
    CQN_PostscriptVM_Scanner& scanner = context.scanner;
    // A program headed "%!" (with or without "PS-Adobe") starts on its second
    // line; otherwise "%!PS-Adobe" may follow other bytes.
    if (!scanner.SniffHeading("%!") && !scanner.Sniff("%!PS-Adobe")) {
        context.error = static_cast<std::int32_t>(PostscriptError::NotPostScript);
        scanner.Rewind();
        if (scanner.Sniff("%PDF-"))
            context.error = static_cast<std::int32_t>(PostscriptError::IsPdf);
        return false;
    }
    for (;;) {
        const std::size_t start = scanner.Position();
        std::optional<Obj> token = scanner.NextToken();
        if (!token) {
            if (!scanner.AtEnd())
                context.error = static_cast<std::int32_t>(PostscriptError::StackUnderflow);
            return false;
        }
        if (token->Is(PostscriptType::Comment))
            continue;
        if (!token->Is(PostscriptType::CommentStructured)) {
            // The first token that is no comment ends the header. The run
            // reads it again once its dictionaries exist, so that the names
            // it evaluates at once are found.
            scanner.GoBackTo(start);
            return true;
        }
        const CQN_PostscriptVM_Object_Comment& c = *token->AsComment();
        if (c.kind == Dsc::EndComments)
            return true;
        if (c.kind != Dsc::Other) {
            // A section or page: the header is over and the run handles it.
            scanner.PushBack(std::move(*token));
            return true;
        }
        const PostscriptObjects& a = c.arguments;
        if (c.text == "%%BoundingBox:" && a.size() == 4) {
            for (int i = 0; i < 4; ++i)
                if (a[i].IsNumber())
                    header.BoundingBox[i] = a[i].GetInt();
        } else if (c.text == "%%HiResBoundingBox:" && a.size() == 4) {
            for (int i = 0; i < 4; ++i)
                if (a[i].IsNumber())
                    header.HiResBoundingBox[i] = a[i].GetReal();
        } else if (c.text == "%%LanguageLevel:" && a.size() == 1 && a[0].IsNumber()) {
            header.LanguageLevel = a[0].GetInt();
        }
    }
}

bool RunPostscriptFile(CQN_PostscriptVM_Context& context, std::istream& file, std::uint32_t flags,
                       PostscriptCancelCheck cancelled)
{
    if (!file) {
        context.BeginRun();
        return false;
    }
    // The program is read whole: the scanner works on it in memory. A file
    // that tells its size is read in one piece, into room that is made ready
    // at once and not cleared first; whatever it holds beyond that size, or
    // all of a stream that cannot tell, comes byte by byte.
    std::unique_ptr<char[]> whole;
    std::size_t wholeSize = 0;
    const std::istream::pos_type start = file.tellg();
    if (start != std::istream::pos_type(-1) && file.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = file.tellg();
        file.seekg(start);
        if (end != std::istream::pos_type(-1) && end > start && file) {
            const auto size = static_cast<std::size_t>(end - start);
            whole = std::make_unique_for_overwrite<char[]>(size);
            vd::platform::PrepareForWriting(whole.get(), size);
            file.read(whole.get(), static_cast<std::streamsize>(size));
            wholeSize = static_cast<std::size_t>(file.gcount());
        }
    }
    file.clear(file.rdstate() & std::ios::badbit);
    std::string program(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    if (file.bad()) {
        context.BeginRun();
        return false;
    }
    if (program.empty())
        return RunPostscriptFile(context, std::string_view(whole.get(), wholeSize), flags, std::move(cancelled));
    program.insert(0, whole.get(), wholeSize);
    return RunPostscriptFile(context, std::string_view(program), flags, std::move(cancelled));
}

namespace {

/// An EPS file with a preview starts with a binary header that says where its
/// PostScript part lies; the preview picture after it is no program text.
std::string_view PostscriptSection(std::string_view file)
{
    if (file.size() < 30 || file.substr(0, 4) != "\xC5\xD0\xD3\xC6")
        return file;
    const auto word = [file](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
        return static_cast<std::size_t>(v);
    };
    const std::size_t offset = word(4), length = word(8);
    if (offset < 30 || offset > file.size() || length > file.size() - offset)
        return file; // a header that does not fit the file is ignored
    return file.substr(offset, length);
}

} // namespace

bool RunPostscriptFile(CQN_PostscriptVM_Context& context, std::string_view program, std::uint32_t flags,
                       PostscriptCancelCheck cancelled)
{
    program = PostscriptSection(program);
    context.BeginRun();
    context.cancelled = std::move(cancelled);
    context.scanner.ClearEnd();
    context.scanner.SetSource(program, &context);
    context.programFile = PostscriptScannerFile(context.scanner);
    context.header.reset();
    context.headingMissing = false;
    if ((flags & SkipHeaderScan) == 0) {
        context.header = std::make_unique<PostscriptHeaderInfo>();
        if (!ScanHeaderComments(*context.header, context)) {
            context.header.reset();
            if ((flags & HeadingOptional) == 0 ||
                context.error != static_cast<std::int32_t>(PostscriptError::NotPostScript))
                return false;
            // No heading: the whole file is the program.
            context.error = 0;
            context.headingMissing = true;
            context.scanner.GoBackTo(0);
        }
    }
    if (context.gstateStack.Size() == 0)
        context.gstateStack.Init(context);
    Obj illustrator = context.MakeDict("systemai_dict", PostscriptDictKind::Illustrator);
    PopulateDict(context, *illustrator.AsDict());
    context.dictStack.Init(context, context.header.get(), std::move(illustrator));
    context.halftoneDefault = context.MakeDict("default", PostscriptDictKind::Halftone);
    PopulateDict(context, *context.halftoneDefault.AsDict());
    context.halftoneCurrent = context.MakeDict("current", PostscriptDictKind::Halftone);
    PopulateDict(context, *context.halftoneCurrent.AsDict());
    context.resourceCategories.Install(context);
    context.running = true;

    bool ok = true;
    for (;;) {
        // A short integer goes onto the stack straight from the bytes.
        std::int32_t number = 0;
        if (context.scanner.NextShortInteger(number)) {
            if (!context.Tick()) {
                ok = false;
                break;
            }
            context.operandStack.Push(Obj::Int(number));
            if (!context.running)
                break;
            continue;
        }
        std::optional<Obj> token = context.scanner.NextToken();
        if (!token) {
            if (context.scanner.AtEnd())
                break;
            if (context.scanner.LimitHit())
                return context.FailFatal(PostscriptError::LimitCheck);
            return context.Fail(PostscriptError::StackUnderflow);
        }
        const bool stepOk = token->Is(PostscriptType::CommentStructured)
                                ? HandleComment(context, *token)
                                : ExecuteScannedToken(context, std::move(*token));
        if (!stepOk) {
            ok = false;
            break;
        }
        if (!context.running)
            break;
    }
    context.running = false;
    context.programFile = {};
    context.dictStack.Clear();
    context.gstateStack.Clear();
    context.halftoneDefault = context.halftoneCurrent = {};
    context.resourceCategories.Clear();
    return ok || context.error == 0;
}
