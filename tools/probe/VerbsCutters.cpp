#include "ProbeVerbs.h"

#include "cutters/CutterList.h"

#include <algorithm>
#include <ostream>

void RegisterProbeVerbs_Cutters(ProbeVerbs& verbs)
{
    verbs.Add("cutters", "", [](ProbeContext& context) {
        // The catalogue of the standard installation, in the order the user
        // sees it: one line per entry of the model list of Manage Cutters and
        // per model object past its end, the brand's name and the name the
        // list shows for it (the model's key where the list shows none).
        CQN_VeskCutterList catalogue(kCatalogueList);
        catalogue.PopulateCatalogue(0);
        for (CQN_VeskCutter* brand : catalogue.Brands()) {
            const std::string company = brand->GetCompanyName().ToUtf8();
            const ChoiceTexts shown = brand->FillModelNames();
            const auto& models = brand->Models();
            for (std::size_t i = 0; i < std::max(shown.size(), models.size()); ++i) {
                const CQN_WideString& name = i < shown.size() ? shown[i] : models[i]->GetKey();
                context.out << company << '\t' << name.ToUtf8() << '\n';
            }
        }
        return 0;
    });
}
