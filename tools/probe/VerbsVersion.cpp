#include "ProbeVerbs.h"

#include <ostream>

void RegisterProbeVerbs_Version(ProbeVerbs& verbs)
{
    verbs.Add("version", "", [](ProbeContext& context) {
        context.out << "Vardeno 6.23\n";
        return 0;
    });
}
