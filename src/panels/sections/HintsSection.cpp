// The Hints section.
#include "panels/sections/HintsSection.h"

#include "foundation/files/LocalizedHtmlPath.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "platform/system/ProgramPaths.h"
#include "ui/core/DialogTemplates.h"

namespace {

using I = CQN_VeskPropertiesSectionUI4Hints::Item;

// The order follows the values of HintTopic, because a topic number is used directly as the index
// here. One name too few would still compile and leave a null pointer in the last place.
constexpr const char* kPageNames[kHintTopicCount] = {
    "index", "select_objects", "edit_shapes", "drawing", "add_text", "zoom_in", "zoom_out", "hand_tool",
    "transform_objects", "weld", "import", "trace_image"};

} // namespace

const char* HintPageName(int topic)
{
    return topic >= 0 && topic < kHintTopicCount ? kPageNames[topic] : "";
}

CQN_WideString LocalizedHintFileName(const char* page, const CQN_WideString& language)
{
    // The same names as every other localized page of the program.
    return CQN_WideString::FromUtf8(LocalizedHtmlFileName(page, language.ToUtf8String()));
}

CQN_VeskPropertiesSectionUI4Hints::CQN_VeskPropertiesSectionUI4Hints(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kHintsSectionInfo)
{
    GetDialogTemplates().Register(kHintsSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4Hints::~CQN_VeskPropertiesSectionUI4Hints() { ClearTopicTables(); }

Layout CQN_VeskPropertiesSectionUI4Hints::Template()
{
    return Column({
        Row({Button(I::Home, "").Name("Hints start page").Tip("Start page"),
             Button(I::Back, "").Name("Back").Tip("Back"), Button(I::Forward, "").Name("Forward").Tip("Forward"),
             Stretch()}),
        WebView(I::View).Lines(4).Grow(1),
    })
        .Resizable();
}

bool CQN_VeskPropertiesSectionUI4Hints::BuildControls()
{
    Bind(home_, I::Home);
    Bind(back_, I::Back);
    Bind(forward_, I::Forward);
    Bind(view_, I::View);
    return true;
}

bool CQN_VeskPropertiesSectionUI4Hints::RefreshControls()
{
    home_.SetIconById(406);
    back_.SetIconById(407);
    forward_.SetIconById(408);
    // A folder already given through SetHintsFolder is kept. If the resource folder is unknown,
    // folder_ stays empty and NavigateToHintFile refuses every page.
    if (folder_.IsEmpty()) {
        const std::string resources = vd::platform::ResourceFolder();
        if (!resources.empty())
            folder_ = CQN_FilePath(resources + "/panels/sidebar/Hints/Hints");
    }
    BuildTopicTable(GetAppOptions().lang_code);
    topic_ = 0;
    UpdateButtons();
    return true;
}

void CQN_VeskPropertiesSectionUI4Hints::ClearTopicTables()
{
    localized_.clear();
    english_.clear();
}

// Fills both maps for all topics. ShowTopic looks a topic up here, so until this has run it
// answers false for every number. The empty language code gives the English names.
void CQN_VeskPropertiesSectionUI4Hints::BuildTopicTable(const CQN_WideString& language)
{
    ClearTopicTables();
    for (int topic = 0; topic < kHintTopicCount; ++topic) {
        localized_[topic] = LocalizedHintFileName(kPageNames[topic], language);
        english_[topic] = LocalizedHintFileName(kPageNames[topic], CQN_WideString());
    }
}

bool CQN_VeskPropertiesSectionUI4Hints::ShowContent()
{
    // The start page loads on the first showing only; later the page last shown is still in the
    // view. If no page could be opened, the history is still empty and the next showing tries
    // again.
    if (history_.empty())
        ShowTopic(0, true);
    view_.Show(true);
    return true;
}

bool CQN_VeskPropertiesSectionUI4Hints::HideContent()
{
    view_.Show(false);
    return true;
}

bool CQN_VeskPropertiesSectionUI4Hints::ShowTopic(int topic, bool force)
{
    const auto localized = localized_.find(topic);
    if (localized == localized_.end())
        return false;
    // The topic is recorded even when the page is not changed, so CurrentTopic can be ahead of the
    // page in view while automatic updating is off.
    topic_ = topic;
    if (!force && !IsAutoUpdateEnabled())
        return true;
    // The English page is the fallback when the translated file does not exist. The answer is true
    // even if neither file is found, since it tells only that the topic is known.
    if (!NavigateToHintFile(localized->second))
        if (const auto english = english_.find(topic); english != english_.end())
            NavigateToHintFile(english->second);
    return true;
}

bool CQN_VeskPropertiesSectionUI4Hints::NavigateToHintFile(const CQN_WideString& fileName)
{
    if (folder_.IsEmpty())
        return false;
    CQN_FilePath path = folder_;
    path.AppendComponent(fileName.ToUtf8String());
    if (!path.IsRegularFile())
        return false;
    // A new page ends the forward part of the history.
    if (historyIndex_ + 1 < static_cast<int>(history_.size()))
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
    // With four pages and the second showing (index 1), the list was cut to two, grows to three
    // here, and the index becomes 2.
    history_.push_back(path);
    historyIndex_ = static_cast<int>(history_.size()) - 1;
    view_.NavigateToFile(path);
    UpdateButtons();
    return true;
}

void CQN_VeskPropertiesSectionUI4Hints::ShowHistoryEntry(int index)
{
    // The range check lets Back and Forward pass the neighbouring index untested. Moving through
    // the history adds no entry.
    if (index < 0 || index >= static_cast<int>(history_.size()))
        return;
    historyIndex_ = index;
    view_.NavigateToFile(history_[static_cast<std::size_t>(index)]);
    UpdateButtons();
}

void CQN_VeskPropertiesSectionUI4Hints::UpdateButtons()
{
    // Before the first page the index is -1 and the list is empty, so both buttons are off; with
    // one page they are off as well.
    back_.Enable(historyIndex_ > 0);
    forward_.Enable(historyIndex_ + 1 < static_cast<int>(history_.size()));
}

bool CQN_VeskPropertiesSectionUI4Hints::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (static_cast<Item>(id)) {
    case Item::Back: ShowHistoryEntry(historyIndex_ - 1); return true;
    case Item::Forward: ShowHistoryEntry(historyIndex_ + 1); return true;
    case Item::Home: ShowTopic(0, true); return true;
    default: return false;
    }
}
