#include "ProbeVerbs.h"

#include "cutters/CutterList.h"

#include <ostream>

void RegisterProbeVerbs_Cutters(ProbeVerbs& verbs)
{
    verbs.Add("cutters", "", [](ProbeContext& context) {
        // The catalogue of the standard installation, in the order the user
        // sees it: one line per listed model, brand and model name.
        CQN_VeskCutterList catalogue(kCatalogueList);
        catalogue.PopulateCatalogue(0);
        for (CQN_VeskCutter* brand : catalogue.Brands()) {
            const CQN_WideString company = brand->GetCompanyName();
            for (const CQN_WideString& model : brand->FillModelNames())
                context.out << company.ToUtf8() << '\t' << model.ToUtf8() << '\n';
        }
        return 0;
    });
}
