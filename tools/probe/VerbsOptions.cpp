// Verbs that drive the options record through the user's settings file.
#include "ProbeVerbs.h"

#include "foundation/prefs/PrefsManager.h"
#include "options/AppOptions.h"
#include "platform/settings/SettingsStore.h"

#include <ostream>

namespace {

const char* WordOf(SnapLength code)
{
    for (const auto& row : kSnapLengths)
        if (row.code == code)
            return row.word;
    return "?";
}

int ShowOptions(ProbeContext& context)
{
    CQN_VeskAppOptions options;
    if (!options.LoadFromRegistry()) {
        context.err << "options-show: the settings key cannot be opened\n";
        return 1;
    }
    if (!options.ReadLanguageCode()) {
        context.err << "options-show: the language code cannot be read\n";
        return 1;
    }
    auto& out = context.out;
    out << "settings file: "
        << vd::platform::SettingsStore::ForRoot(vd::platform::SettingsRoot::User).File().string() << "\n";
    out << "first_run: " << (options.first_run ? "true" : "false") << "\n";
    out << "lang_code: " << options.lang_code.ToUtf8() << "\n";
    out << "current_workspace: " << options.current_workspace << "\n";
    out << "last mat: " << options.last_mat_xu << " x " << options.last_mat_yu << " hundredths\n";
    out << "last material: " << options.last_material_wu << " x " << options.last_material_hu
        << " thousandths\n";
    out << "snapto: " << WordOf(options.snapto) << " (step " << options.snap_step << " in)\n";
    out << "tablet password: " << (options.wi_val.IsEmpty() ? "none" : "stored") << "\n";
    out << "workspaces:";
    for (const auto& layout : options.workspaces)
        out << " \"" << layout.name.ToUtf8() << "\"";
    out << "\nfavourite fonts: " << options.favoriteFonts.size() << "\n";
    return 0;
}

/// Reads the options, optionally changes text or number values, and saves.
int SaveOptions(ProbeContext& context)
{
    if (context.args.size() % 2 != 0) {
        context.err << "options-save: give NAME VALUE pairs\n";
        return 1;
    }
    CQN_VeskAppOptions options;
    if (!options.LoadFromRegistry() || !options.ReadLanguageCode()) {
        context.err << "options-save: the settings key cannot be opened\n";
        return 1;
    }
    for (std::size_t i = 0; i < context.args.size(); i += 2) {
        const std::string& name = context.args[i];
        const std::string& value = context.args[i + 1];
        if (name == "lang_code")
            options.lang_code = CQN_WideString::FromUtf8(value);
        else if (name == "snapto") {
            const SnapLengthRow* row = FindSnapLength(CQN_WideString::FromUtf8(value).View());
            if (row == nullptr) {
                context.err << "options-save: unknown snap length '" << value << "'\n";
                return 1;
            }
            options.snapto = row->code;
            options.SetSnapStep(std::int32_t(row->code));
        } else if (name == "workspace") {
            CQN_VeskWorkspaceLayout layout;
            layout.name = CQN_WideString::FromUtf8(value);
            options.workspaces.push_back(std::move(layout));
        } else if (name == "tablet_password") {
            if (value.empty())
                options.ClearTabletPassword();
            else
                options.wi_val = CQN_WideString::FromUtf8(value);
        } else {
            context.err << "options-save: '" << name
                        << "' is not one of lang_code, snapto, workspace, tablet_password\n";
            return 1;
        }
    }
    if (!options.SaveToRegistry()) {
        context.err << "options-save: the settings file could not be replaced; the old one is unchanged\n";
        return 1;
    }
    context.out << "saved\n";
    return 0;
}

} // namespace

void RegisterProbeVerbs_Options(ProbeVerbs& verbs)
{
    verbs.Add("options-show", "", ShowOptions);
    verbs.Add("options-save", "[NAME VALUE]... (lang_code, snapto, workspace, tablet_password)", SaveOptions);
}
