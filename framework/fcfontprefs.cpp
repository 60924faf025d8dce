/*
 * Decodes the preference's font triple into a font object.
 */
#include "framework/fcfontprefs.h"

#include "framework/fcfontinfo.h"

void FCFontPrefs::GetFontInfo(FCFontInfo* info) const {
    if (info != nullptr) info->ReadTriple(bytes_);
}
