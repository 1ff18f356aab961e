#include "ui/preview/RulerLabels.h"

int RulerLabelEvery(double pitch, double room)
{
    if (!(pitch > 0))
        return 1;
    // The steps stop growing at 100000: no ruler holds that many ticks.
    for (int decade = 1;; decade *= 10)
        for (const int n : {decade, 2 * decade, 5 * decade})
            if (n * pitch >= room || n >= 100000)
                return n;
}
