/*
 * Turns file-name patterns into the filters of file dialogs, writes them out as zero-separated
 * text and tests file names against them. One constant table gives a pattern its description,
 * another widens it to further patterns; MakeEntry applies the second while a filter is built, so
 * matching and text output just read the stored aliases. A group starts with BeginFileFilterGroup,
 * gathers patterns in the list's pending store and becomes a filter when AddPendingFilterPattern
 * gets null. The text keeps the order of the list's entries.
 */
#include "ui/files/FileFilters.h"

#include <cwctype>

namespace {

/// The text after the first '.' of a pattern; empty without one.
std::u16string_view PatternExtension(std::u16string_view pattern)
{
    // The first dot counts, so "*.tar.gz" gives "tar.gz"; ReplaceFileNameExtension cuts at the
    // last dot instead.
    const auto dot = pattern.find(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : pattern.substr(dot + 1);
}

struct Description
{
    std::u16string_view pattern;
    std::u16string_view description;
};

/// The descriptions of the file types that the program's dialogs offer.
/// Texts as the program has always shown them, the odd ones included.
constexpr Description kDescriptions[] = {
    {u"*.*", u"All Files (*.*)"},
    {u"*.ai", u"Adobe Illustrator (*.ai)"},
    {u"*.aiff", u"AIFF (*.aiff)"},
    {u"*.script", u"Apple Script (*.script)"},
    {u"*.art", u"Artista Design (*.art)"},
    {u"*.avi", u"AVI (*.avi)"},
    {u"*.bin", u"Binary (*.bin)"},
    {u"*.bmp", u"Bitmap (*.bmp)"},
    {u"*.css", u"CSS (*.css)"},
    {u"*.csv", u"CSV (*.csv)"},
    {u"*.doc", u"Microsoft Word Document (*.doc)"},
    {u"*.dvc", u"DVC (*.dvc)"},
    {u"*.dst", u"Tajima (*.dst)"},
    {u"*.dxf", u"DXF (*.dxf)"},
    {u"*.dwg", u"DWG (*.dwg)"},
    {u"*.eps", u"EPS (*.eps)"},
    {u"*.vdn4", u"Vardeno (*.vdn4)"},
    {u"*.vdn5", u"Vardeno (*.vdn5)"},
    {u"*.vdn6", u"Vardeno (*.vdn6)"},
    {u"*.vdp4", u"Vardeno Pro (*.vdp4)"},
    {u"*.vdp5", u"Vardeno Pro (*.vdp5)"},
    {u"*.vdp6", u"Vardeno Pro (*.vdp6)"},
    {u"*.exp", u"Melco (*.exp)"},
    {u"*.fcm", u"ScanNCut (*.fcm)"},
    {u"*.fla", u"Flash Movie (*.fla)"},
    {u"*.flc", u"FLC (*.flc)"},
    {u"*.flv", u"FLV (*.flv)"},
    {u"*.nc", u"G-code (*.nc)"},
    {u"*.gif", u"GIF (*.gif)"},
    {u"*.gsd", u"GSD (*.gsd)"},
    {u"*.html", u"HTML (*.html)"},
    {u"*.hus", u"Husqvarna (*.hus)"},
    {u"*.ico", u"Windows Icon (*.ico)"},
    {u"*.icns", u"Icon (*.icns)"},
    {u"*.ini", u"INI (*.ini)"},
    {u"*.jef", u"Janome (*.jef)"},
    {u"*.jpg", u"JPEG (*.jpg)"},
    {u"*.midi", u"Midi (*.midi)"},
    {u"*.mov", u"QuickTime Movie (*.mov)"},
    {u"*.mp3", u"MP3 (*.mp3)"},
    {u"*.mpg", u"MPEG (*.mpg)"},
    {u"*.mp4", u"MPEG-4 (*.mp4)"},
    {u"*.mtc", u"MTC (*.mtc)"},
    {u"*.mds", u"My Digital Studio (*.mds"},
    {u"*.otf", u"Open Type Font (*.otf)"},
    {u"*.opf", u"Single Line Font (*.opf)"},
    {u"*.pdf", u"PDF (*.pdf)"},
    {u"*.pec", u"Brother (*.pec)"},
    {u"*.pes", u"Brother (*.pes)"},
    {u"*.pct", u"PICT (*.pict)"},
    {u"*.plt", u"HPGL Plotter (*.plt)"},
    {u"*.png", u"PNG (*.png)"},
    {u"*.psd", u"Photoshop (*.psd)"},
    {u"*.prn", u"PRN (*.prn"},
    {u"*.strings", u"Strings (*.strings)"},
    {u"*.studio", u"Silhouette Studio (*.studio)"},
    {u"*.studio3", u"Silhouette Studio 3 (*.studio3)"},
    {u"*.vesk", u"VESK (*.vesk)"},
    {u"*.veskproj", u"VESK Publish Project (*.veskproj)"},
    {u"*.datasource", u"Template Data Source (*.datasource)"},
    {u"*.oqt", u"Quorvi (*.oqt)"},
    {u"*.vskf", u"Vesklund (*.vskf)"},
    {u"*.vskf2", u"Vesklund 2 (*.vskf2)"},
    {u"*.vskf3", u"Vesklund 3 (*.vskf3)"},
    {u"*.vskf4", u"Vesklund 4 (*.vskf4)"},
    {u"*.vskf5", u"Vesklund 5 (*.vskf5)"},
    {u"*.vskf6", u"Vesklund 6 (*.vskf6)"},
    {u"*.vskf7", u"Vesklund 7 (*.vskf7)"},
    {u"*.vskl", u"Vesklund Lib (*.vskl)"},
    {u"*.vskl2", u"Vesklund 2 Lib (*.vskl2)"},
    {u"*.sew", u"Janome (*.sew)"},
    {u"*.svg", u"SVG (*.svg)"},
    {u"*.svgz", u"SVG Compressed (*.svgz)"},
    {u"*.swf", u"Flash Animation (*.swf)"},
    {u"*.exe", u"Flash Projector (*.exe)"},
    {u"*.tiff", u"TIFF (*.tiff)"},
    {u"*.tga", u"Targa (*.tga)"},
    {u"*.txt", u"Text (*.txt)"},
    {u"*.ttf", u"True Type Font (*.ttf)"},
    {u"*.vip", u"Viking (*.vip)"},
    {u"*.tq4", u"Vorlind 4 (*.tq4)"},
    {u"*.tq5", u"Vorlind 5 (*.tq5)"},
    {u"*.wav", u"Wave (*.wav)"},
    {u"*.wmv", u"Windows Media Video (*.wmv)"},
    {u"*.wpc", u"Funtime (*.wpc)"},
    {u"*.xml", u"XML (*.xml)"},
    {u"*.xxx", u"Singer (*.xxx)"},
};

// One widening rule. Both lists name the same extensions, separated by semicolons; MakeEntry
// splits the prefixed one, so it must hold complete patterns.
struct Alias
{
    std::u16string_view pattern;
    std::u16string_view plain;
    std::u16string_view prefixed;
};

// Widening works from the key alone: "*.jpg" also brings "*.jpeg", but "*.jpeg" is no key and
// stays by itself.
constexpr Alias kAliases[] = {
    {u"*.aiff", u"aiff;aif", u"*.aiff;*.aif"},  {u"*.html", u"htm;html", u"*.htm;*.html"},
    {u"*.jpg", u"jpg;jpeg", u"*.jpg;*.jpeg"},   {u"*.mpg", u"mpg;mpeg;mp3", u"*.mpg;*.mpeg;*.mp3"},
    {u"*.pct", u"pct;pict", u"*.pct;*.pict"},   {u"*.tiff", u"tif;tiff", u"*.tif;*.tiff"},
    {u"*.tga", u"tga;targa", u"*.tga;*.targa"},
};

// Folds one UTF-16 unit by the rules of the current C locale, so which letters beyond ASCII ignore
// case depends on that locale.
char16_t Fold(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

bool EqualsFolded(std::u16string_view a, std::u16string_view b)
{
    // Equal lengths are also what keeps b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// Keeps the caller's pattern and stores its expansion as separate aliases: "*.jpg" yields "*.jpg"
// and "*.jpeg". A pattern that already holds semicolons is split too, so "*.a;*.b" becomes two
// aliases.
CQN_FileFilterPattern MakeEntry(const CQN_WideString& pattern)
{
    CQN_FileFilterPattern entry;
    entry.pattern = pattern;
    CQN_WideString expanded;
    ExpandPatternAliases(pattern.View(), expanded, true);
    std::u16string_view rest = expanded.View();
    while (!rest.empty()) {
        const auto semicolon = rest.find(u';');
        // For the last piece semicolon is npos, and substr then takes all that is left.
        const std::u16string_view piece = rest.substr(0, semicolon);
        if (!piece.empty())
            entry.aliases.emplace_back(std::u16string(piece));
        // Must come before the remove_prefix: npos + 1 wraps to 0, nothing would be removed and
        // the loop would not end.
        if (semicolon == std::u16string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return entry;
}

void AppendZero(CQN_WideString& text)
{
    // The zero needs an explicit length, because as a zero-terminated string it would be empty.
    const char16_t zero = 0;
    text.AppendCounted(&zero, 1);
}

// Writes two zero-ended strings per filter and leaves the closing zero of the whole text to the
// caller, so more entries can follow.
void AppendFilters(const CQN_FileFilterList& list, CQN_WideString& text)
{
    for (const CQN_FileFilter& filter : list.entries) {
        text.AppendString(filter.description);
        AppendZero(text);
        // Kept across all patterns of the filter, so a semicolon also separates the last alias of
        // one pattern from the first of the next.
        bool first = true;
        for (const CQN_FileFilterPattern& entry : filter.patterns)
            for (const CQN_WideString& alias : entry.aliases) {
                if (!first)
                    text.AppendChar(u';');
                text.AppendString(alias);
                first = false;
            }
        AppendZero(text);
    }
}

} // namespace

std::size_t FileTypeDescriptionCount()
{
    return std::size(kDescriptions);
}
std::size_t PatternAliasCount()
{
    return std::size(kAliases);
}

bool LookUpFileTypeDescription(std::u16string_view pattern, CQN_WideString& description)
{
    // The comparison is exact, unlike that of the alias table: "*.JPG" finds no description here
    // but still gets its aliases.
    for (const Description& row : kDescriptions)
        if (row.pattern == pattern) {
            description = CQN_WideString(row.description);
            return true;
        }
    return false;
}

bool ExpandPatternAliases(std::u16string_view pattern, CQN_WideString& out, bool prefixed)
{
    for (const Alias& row : kAliases)
        if (EqualsFolded(row.pattern, pattern)) {
            out = CQN_WideString(prefixed ? row.prefixed : row.plain);
            return true;
        }
    // Without a table row the pattern stands for itself. An optional '*' and then an optional '.'
    // are stripped, so "*.svg", ".svg" and "svg" all give "svg" or "*.svg"; the caller's letter
    // case is kept.
    std::u16string_view rest = pattern;
    if (!rest.empty() && rest.front() == u'*')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == u'.')
        rest.remove_prefix(1);
    out = CQN_WideString(prefixed ? u"*." : u"");
    out.Append(rest);
    return true;
}

bool MatchesFilePattern(std::u16string_view pattern, std::u16string_view name)
{
    // The general loop would demand a dot for "*.*", so a name like "README" needs this shortcut.
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    // Iterative glob with one backtrack point: linear in practice.
    std::size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
    // Example: "*.gz" against "a.b.gz". The star first takes nothing, then "a"; the first dot fits
    // but 'b' is not 'g', so the star grows to "a.b" and the rest matches.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // Remembers the star and where its text begins, trying the empty match first.
            star = p++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            // Lets the latest star swallow one more character and retries the pattern after it.
            // Since mark just grows, the loop ends; earlier stars need no retry.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a". Other leftover pattern characters mean
    // the name was too short.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool CQN_FileFilter::Matches(std::u16string_view fileName) const
{
    // Tests the aliases and not the caller's pattern, so a "*.jpg" filter accepts "photo.jpeg". A
    // filter without patterns matches nothing.
    for (const CQN_FileFilterPattern& entry : patterns)
        for (const CQN_WideString& alias : entry.aliases)
            if (MatchesFilePattern(alias.View(), fileName))
                return true;
    return false;
}

bool BeginFileFilterGroup(CQN_FileFilterList& list, const char16_t* description)
{
    list.pendingDescription = CQN_WideString(description != nullptr ? description : u"");
    // Patterns of a group that was not closed with null are dropped here.
    list.pendingPatterns.clear();
    return true;
}

bool AddPendingFilterPattern(CQN_FileFilterList& list, const char16_t* pattern)
{
    if (pattern != nullptr) {
        // With 512 patterns waiting the next is refused, while those already stored stay and the
        // group can still be closed.
        if (list.pendingPatterns.size() >= kMaxPendingPatterns)
            return false;
        const std::u16string_view text(pattern);
        // Longer patterns are cut to 255 UTF-16 units, not refused.
        list.pendingPatterns.emplace_back(std::u16string(text.substr(0, kMaxPatternLength)));
        return true;
    }
    const bool added = AddFileFilterGroup(list, list.pendingDescription, list.pendingPatterns);
    // Cleared after the call, because AddFileFilterGroup reads the patterns through a reference.
    // The description stays, so patterns added without a new BeginFileFilterGroup form another
    // group under it.
    list.pendingPatterns.clear();
    return added;
}

bool AddFileFilterGroup(CQN_FileFilterList& list, const CQN_WideString& description,
                        const CQN_WideStringList& patterns)
{
    // Built completely before it joins the list. An empty pattern list still makes a filter, one
    // that has a description but matches no name.
    CQN_FileFilter filter;
    filter.description = description;
    for (const CQN_WideString& pattern : patterns)
        filter.patterns.push_back(MakeEntry(pattern));
    list.entries.push_back(std::move(filter));
    return true;
}

bool AddFileFilterByPattern(CQN_FileFilterList& list, const CQN_WideString& pattern)
{
    CQN_FileFilter filter;
    // The result can be ignored: a miss leaves the new filter's description as it was.
    LookUpFileTypeDescription(pattern.View(), filter.description);
    filter.patterns.push_back(MakeEntry(pattern));
    list.entries.push_back(std::move(filter));
    return true;
}

bool AddAllFilesFilter(CQN_FileFilterList& list)
{
    CQN_FileFilter filter;
    filter.description = CQN_WideString(u"All Files (*.*)");
    // MakeEntry strips "*.*" to "*" and puts the prefix back, so the alias is again the "*.*" that
    // MatchesFilePattern treats specially.
    filter.patterns.push_back(MakeEntry(CQN_WideString(u"*.*")));
    list.entries.push_back(std::move(filter));
    return true;
}

// Takes copies of the entries present now, so filters added later are not included. Called after
// AddAllFilesFilter it would take in "*.*" as well and match every name.
bool AddAllReadableFilesFilter(CQN_FileFilterList& list)
{
    CQN_FileFilter all;
    all.description = CQN_WideString(u"All Readable Files");
    for (const CQN_FileFilter& filter : list.entries)
        for (const CQN_FileFilterPattern& entry : filter.patterns)
            all.patterns.push_back(entry);
    // Inserted after the loop, as inserting into the vector while walking it would invalidate the
    // iteration. The other filters move back by one.
    list.entries.insert(list.entries.begin(), std::move(all));
    return true;
}

CQN_WideString BuildFilterText(const CQN_FileFilterList& list)
{
    // One "*.svg" filter gives "SVG (*.svg)", zero, "*.svg", zero, zero; an empty list gives a
    // single zero.
    CQN_WideString text;
    AppendFilters(list, text);
    AppendZero(text);
    return text;
}

bool AppendFilterText(const CQN_FileFilterList& list, CQN_WideString& text, unsigned options)
{
    // OnlyPending drops the filters and needs no Pending bit beside it: options 12 (8 + 4) write
    // the pending patterns and the final zero.
    if ((options & FilterTextOption::OnlyPending) == 0)
        AppendFilters(list, text);
    if ((options & (FilterTextOption::Pending | FilterTextOption::OnlyPending)) != 0)
        for (const CQN_WideString& pattern : list.pendingPatterns) {
            CQN_WideString description;
            LookUpFileTypeDescription(pattern.View(), description);
            text.AppendString(description);
            AppendZero(text);
            // The pending pattern is written as stored, without the aliases it would get once its
            // group is closed.
            text.AppendString(pattern);
            AppendZero(text);
        }
    if ((options & FilterTextOption::AllFiles) != 0) {
        text.Append(u"All Files");
        AppendZero(text);
        text.Append(u"*.*");
        AppendZero(text);
    }
    // Without End the text stays open, so further calls can append to it.
    if ((options & FilterTextOption::End) != 0)
        AppendZero(text);
    return true;
}

CQN_WideString FilterExtension(const CQN_FileFilter& filter)
{
    if (filter.patterns.empty())
        return {};
    // Reads the caller's pattern and not the aliases: a "*.tiff" filter gives "tiff", although its
    // first name in the alias table differs for other types.
    const std::u16string_view extension = PatternExtension(filter.patterns.front().pattern.View());
    if (extension.empty() || extension.find_first_of(u"*?") != std::u16string_view::npos)
        return {};
    return CQN_WideString(extension);
}

CQN_WideString ReplaceFileNameExtension(const CQN_WideString& name, const CQN_WideString& extension)
{
    const std::u16string_view text = name.View();
    const auto dot = text.rfind(u'.');
    // "a.b.svg" with "png" becomes "a.b.png" and "drawing" becomes "drawing.png". The extension
    // comes without its dot, as FilterExtension returns it.
    std::u16string out(dot == std::u16string_view::npos ? text : text.substr(0, dot));
    out += u'.';
    out += extension.View();
    return CQN_WideString(std::u16string_view(out));
}

bool GetPendingPatternExtension(const CQN_FileFilterList& list, std::size_t row, CQN_WideString& extension)
{
    if (row >= list.pendingPatterns.size())
        return false;
    // Unlike FilterExtension this keeps wildcards, so "*.*" gives "*". A pattern without a dot
    // still counts as success, with an empty extension.
    extension = CQN_WideString(PatternExtension(list.pendingPatterns[row].View()));
    return true;
}
