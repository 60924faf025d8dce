// `mnhost show`: the document as readable tables, or as the document file.
#ifndef ARDO_HOST_SHOW_H
#define ARDO_HOST_SHOW_H

#include "host/core/document.h"

#include <ostream>
#include <string>

namespace mnhost {

// A stretch of measures to show one by one, both inclusive.
struct ShowStretch {
    bool given = false;
    int first = 0;
    int last = 0;
};

// The tables: regions in list order, separate measure numbers (of the stretch, if given), the
// selection, and the numbers the host shows, in runs of measures over the same regions; with
// a stretch, also the number text of each of its measures.
void ShowDocument(const Document& doc, const std::string& name, const ShowStretch& stretch, std::ostream& out);

// Reads DOC and prints it (tables, or the document file form with `raw`); measures is the
// `--measures` text, empty for none. Exit code: 0, or 2 with one line on err naming the
// file, the field or option and the problem.
int RunShow(const std::string& path, bool json, const std::string& measures, std::ostream& out, std::ostream& err);

}  // namespace mnhost

#endif
