/*
 * Copies a template's settings while the target keeps counting its own changes.
 */
#include "document/CanvasSettings.h"

void CQN_VeskCanvasSettings::Assign(const CQN_VeskCanvasSettings& other)
{
    if (this == &other)
        return;
    const std::uint32_t count = change_count;
    *this = other;
    change_count = count + 1;
}
