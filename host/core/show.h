// `mnhost show`: the document as readable tables, or as the document file.
#ifndef ARDO_HOST_SHOW_H
#define ARDO_HOST_SHOW_H

#include "host/core/document.h"

#include <ostream>
#include <string>

namespace mnhost {

// The tables: regions in list order, separate measure numbers, the selection, and the number
// text the host shows at each measure.
void ShowDocument(const Document& doc, const std::string& name, std::ostream& out);

// Reads DOC and prints it (tables, or the document file form with `raw`). Exit code: 0, or 2
// with one line on err naming the file, the field and the problem.
int RunShow(const std::string& path, bool json, std::ostream& out, std::ostream& err);

}  // namespace mnhost

#endif
