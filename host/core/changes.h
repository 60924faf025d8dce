// What a session changed in the document: the two documents compared record by record and
// the differences told in words, for the readable session report.
#ifndef ARDO_HOST_CHANGES_H
#define ARDO_HOST_CHANGES_H

#include "host/core/document.h"

#include <string>
#include <vector>

namespace mnhost {

// One line per change, in a fixed order: the document's own facts (measures, current part,
// fonts), then regions by record number, separate measure numbers by staff, measure and
// instance, measure flags, staff flags, and any other record by tag and key. A region or
// separate number that changed gives its changed fields on indented lines after it. Empty
// when the documents hold the same records.
std::vector<std::string> DescribeChanges(const Document& before, const Document& after);

}  // namespace mnhost

#endif
